/*
 * Tests the level results kept in the save record over the real store and the game's 65-level
 * table. loaded() makes a record and loads it from the store, reloaded() restarts the store first,
 * and setResult writes raw result and mission bits directly to build states. The expectations fit
 * this layout: the cup in resultBits' low two bits, 4 marking all missions done, and 8 marking
 * objects cleared.
 */
#include "UsersDataFixture.h"

#include <vector>

namespace {

class LevelResultsTest : public UsersDataTest {
protected:
    // Returns the level numbers from 1 to levelCount whose theme matches, in ascending order.
    std::vector<int> levelsOfTheme(int theme) const
    {
        std::vector<int> levels;
        for (int n = 1; n <= m_levels->levelCount(); ++n)
            if (m_levels->level(n)->theme == theme)
                levels.push_back(n);
        return levels;
    }
    // Writes the bits directly and skips setLevelWin's rules about cups and opening levels.
    static void setResult(UsersData* data, int level, int resultBits, int missionBits = 0)
    {
        data->levelData(level)->resultBits = resultBits;
        data->levelData(level)->missionBits = missionBits;
    }
};

TEST_F(LevelResultsTest, WinningKeepsTheBestCupAndOpensTheNextLevelOnce)
{
    UsersData* data = loaded();
    // Returns true when the win opens the next level.
    EXPECT_TRUE(data->setLevelWin(1, 3, false));
    EXPECT_EQ(data->getOpenedLevel(), 2);
    EXPECT_EQ(data->getNextLevel(), 2);
    // A lower cup returns false, and the stored cup and the opened level stay as they were.
    EXPECT_FALSE(data->setLevelWin(1, 2, false));
    EXPECT_EQ(data->getLevelCup(1), 3);
    EXPECT_EQ(data->getOpenedLevel(), 2);
    // A win beyond the opened level still records the last played level and its cup, but opens
    // nothing.
    EXPECT_FALSE(data->setLevelWin(5, 1, false)); // not the opened level
    EXPECT_EQ(data->getLastPlayedLevel(), 5);
    EXPECT_EQ(data->getLevelCup(5), 1);
    // Cup 4 is not stored, but the win still opens level 3.
    EXPECT_TRUE(data->setLevelWin(2, 4, false)); // no such cup: opens, stores none
    EXPECT_EQ(data->getLevelCup(2), 0);

    // Winning the table's last level, 65, leaves the opened and next levels at 65.
    data->setOpenedLevel(65, false);
    EXPECT_TRUE(data->setLevelWin(65, 2, true));
    EXPECT_EQ(data->getOpenedLevel(), 65);
    EXPECT_EQ(data->getNextLevel(), 65);

    // Level numbers outside 1 to 100 are refused, and level 101 reads as no cup.
    for (int outside : {0, -1, 101})
        EXPECT_FALSE(data->setLevelWin(outside, 3, false)) << outside;
    EXPECT_EQ(data->getLevelCup(101), 0);
    EXPECT_FALSE(data->isMissionDone(0, 1));
}

TEST_F(LevelResultsTest, MissionsCreditGemsOnceAndTheLastSetsTheAllMissionsBit)
{
    UsersData* data = loaded();
    // Missions 1 to 3 set bits 1, 2 and 4, and the gems 10 + 20 + 30 give 60. Mission 0 asks
    // whether all three are done.
    data->setMissionDone(4, 1, 10);
    data->setMissionDone(4, 3, 20);
    EXPECT_FALSE(data->isMissionDone(4, 0));
    data->setMissionDone(4, 2, 30);
    EXPECT_TRUE(data->isMissionDone(4, 0));
    EXPECT_EQ(data->getMissionBits(4), 7);
    EXPECT_EQ(data->getDiamond(), 60);
    // A repeated mission and mission 7 add no gems.
    data->setMissionDone(4, 2, 30);
    data->setMissionDone(4, 7, 30);
    EXPECT_EQ(data->getDiamond(), 60);
    EXPECT_EQ(data->getAllMissionLevelCount(), 1);
    // The reloaded record shows that the gems were saved.
    EXPECT_EQ(reloaded()->getDiamond(), 60); // credited with a save
}

TEST_F(LevelResultsTest, ThemeCountsAndAwardsOverTheLevelTable)
{
    ASSERT_EQ(m_levels->levelCount(), 65);
    UsersData* data = loaded();
    // Every slot won with the top cup, even those without a level record.
    for (int level = 1; level <= UsersData::kLevelSlots; ++level)
        setResult(data, level, 3 | 4 | 8, 7);
    // The gold cup count covers all 100 slots, not only the 65 levels in the table.
    EXPECT_EQ(data->getGoldCupCount(), 100);
    for (int theme = 1; theme <= 4; ++theme) {
        SCOPED_TRACE(theme);
        const int count = static_cast<int>(levelsOfTheme(theme).size());
        EXPECT_GT(count, 0);
        // The theme counts cover only the levels listed in the table.
        EXPECT_EQ(data->getThemeGoldCupCount(theme), count);
        EXPECT_EQ(data->getThemeAllMissionCount(theme), count);
        EXPECT_EQ(data->getThemeObjectsClearedCount(theme), count);
        // An award of 7 combines 1 for gold cups, 2 for all missions and 4 for objects cleared
        // across the theme.
        EXPECT_EQ(data->getThemeAward(theme), 7);
    }
    // Themes outside 1 to 4 count nothing.
    for (int theme : {0, 5, 6}) {
        EXPECT_EQ(data->getThemeGoldCupCount(theme), 0);
        EXPECT_EQ(data->getThemeAward(theme), 0);
    }

    const std::vector<int> first = levelsOfTheme(1);
    // The last level loses bit 8, so the objects award goes and 7 becomes 3.
    setResult(data, first.back(), 3 | 4, 3);
    EXPECT_EQ(data->getThemeAward(1), 3);
    // The first level keeps full mission bits but loses result bit 4, so the missions award goes
    // and leaves 1.
    setResult(data, first.front(), 3, 7);
    EXPECT_EQ(data->getThemeAward(1), 1);
    // Cup 2 removes the gold award, leaving 0, and lowers the theme's gold count by one.
    setResult(data, first[1], 2 | 4 | 8, 7);
    EXPECT_EQ(data->getThemeAward(1), 0);
    EXPECT_EQ(data->getThemeGoldCupCount(1), static_cast<int>(first.size()) - 1);
}

TEST_F(LevelResultsTest, ResetClearsEveryResultAndTheOpenedLevel)
{
    UsersData* data = loaded();
    data->setLevelWin(1, 3, false);
    data->setLevelObjectsCleared(1);
    data->setMissionDone(1, 1, 0);
    // The reset clears cups, objects and missions, and sets the opened level back to 1.
    data->resetLevels();
    EXPECT_EQ(data->getLevelCup(1), 0);
    EXPECT_FALSE(data->isLevelObjectsCleared(1));
    EXPECT_EQ(data->getMissionBits(1), 0);
    EXPECT_EQ(data->getOpenedLevel(), 1);
}

} // namespace
