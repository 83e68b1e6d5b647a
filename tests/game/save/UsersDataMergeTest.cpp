/*
 * Tests how UsersData merges a progress copy from another device into the local save. The helpers
 * build that copy by saving one player, copying its store file under kCloudCopyName and emptying
 * the store, then build a local player over it. Each test calls mergeICloudData and reads the
 * result. Progress keeps the larger value of each field, purchases and mission bits are joined,
 * and gems and settings stay local. The merge changes memory only until the next save, and a
 * damaged or absent copy makes it return false with memory and the store file left as they were.
 */
#include "UsersDataFixture.h"

#include "save/CopySaveReader.h"
#include "support/KSStoreFile.h"

#include <cstdio>

namespace {

class UsersDataMergeTest : public UsersDataTest {
protected:
    // Key given to KSStoreFile::encipher to build a copy whose root element is not a save's; the
    // test expects that copy to be refused like the other damaged bytes.
    const uint32_t kKey[4] = {0x01234567, 0x89abcdef, 0xfedcba98, 0x76543210};

    // Another device's progress, saved and copied where the cloud glue puts
    // it; the local files are then removed so the local player starts anew.
    void prepareRemoteCopy()
    {
        UsersData* remote = loaded();
        remote->runsTick = 9;
        remote->killMonsters.add(500);
        remote->towerBuild.add(5);
        // The values are picked so each field has a clear winner. The copy leads on runs (9 to 3),
        // kills (500 to 100), level 2, opened level (40 to 10), figure 1686 and no-ads. The local
        // player leads on towers built (50 to 5) and the cup of level 1 (3 to 2).
        remote->setLevelWin(1, 2, false);
        remote->setMissionDone(1, 1, 0);
        remote->setLevelWin(2, 3, false);
        remote->setLevelObjectsCleared(2);
        remote->setOpenedLevel(40, false);
        remote->setCurParvelFigure(1686, false);
        remote->setNoAD(false);
        remote->addDiamond(999, false);
        remote->soundFX = true;
        remote->save();
        writeFile(dataFile(UsersData::kCloudCopyName), readFile(store()->storePath()));
        restartStore();
        std::remove(dataFile("GUI.dll").c_str());
        std::remove(dataFile("Http.dll").c_str());
    }

    UsersData* localPlayer()
    {
        UsersData* local = reloaded();
        local->runsTick = 3;
        local->killMonsters.add(100);
        local->towerBuild.add(50);
        local->setLevelWin(1, 3, false);
        local->setMissionDone(1, 3, 0);
        local->setOpenedLevel(10, false);
        local->setCurParvelFigure(1688, false);
        local->addDiamond(5, false);
        local->soundFX = false;
        local->save();
        return local;
    }
};

TEST_F(UsersDataMergeTest, KeepsTheBetterOfEachProgressValue)
{
    prepareRemoteCopy();
    UsersData* local = localPlayer();
    ASSERT_TRUE(local->mergeICloudData());
    EXPECT_EQ(local->runsTick, 9);
    EXPECT_EQ(local->getKillMonsters(), 500);
    EXPECT_EQ(local->getTowerBuild(), 50);
    EXPECT_EQ(local->getLevelCup(1), 3);
    // Mission 1 from the copy and mission 3 from the local player join as bits 1 | 4 = 5.
    EXPECT_EQ(local->getMissionBits(1), 5);
    EXPECT_EQ(local->getLevelCup(2), 3);
    EXPECT_TRUE(local->isLevelObjectsCleared(2));
    EXPECT_EQ(local->getOpenedLevel(), 40);
    EXPECT_TRUE(local->isItemUnlocked(UsersData::kBomb)); // opened 40 passes every threshold
    EXPECT_TRUE(local->isFigureBought(1686));
    EXPECT_TRUE(local->isFigureBought(1688));
    // Both figures end up bought, yet the local choice of current figure is kept.
    EXPECT_EQ(local->getCurParvelFigure(), 1688);
    EXPECT_TRUE(local->isNoAD());
    // Gems and settings stay local.
    EXPECT_EQ(local->getDiamond(), 5);
    EXPECT_FALSE(local->soundFX);

    // The store never held the copy's values; they arrive with the next save.
    EXPECT_EQ(raw("myDiamond"), "5");
    local->save();
    UsersData* after = reloaded();
    EXPECT_EQ(after->getKillMonsters(), 500);
    EXPECT_EQ(after->getOpenedLevel(), 40);
    EXPECT_EQ(after->getDiamond(), 5);
}

TEST_F(UsersDataMergeTest, ACopyOpeningPastTheLastLevelIsCapped)
{
    UsersData* remote = loaded();
    remote->save();
    const int offsetOf0 = storedLevelFor(0);
    store()->setIntegerForKey("openedLevel", 90 + offsetOf0);
    store()->flush();
    writeFile(dataFile(UsersData::kCloudCopyName), readFile(store()->storePath()));
    store()->setIntegerForKey("openedLevel", 2 + offsetOf0);
    store()->flush();
    UsersData* local = reloaded();
    ASSERT_TRUE(local->mergeICloudData());
    // The copy's level 90 comes out as 65, the last level, the same cap the store's own range
    // check applies.
    EXPECT_EQ(local->getOpenedLevel(), 65);
}

TEST_F(UsersDataMergeTest, ADamagedCopyLeavesTheLocalSaveIntact)
{
    prepareRemoteCopy();
    const std::string good = readFile(dataFile(UsersData::kCloudCopyName));
    const std::vector<unsigned char> otherRoot = kestrel::KSStoreFile::encipher("<other><a>1</a></other>", kKey);
    const std::string damaged[] = {
        "",
        "abc",
        std::string(4096, 'Z'),
        good.substr(0, good.size() / 2),
        std::string(otherRoot.begin(), otherRoot.end()),
        std::string(CopySaveReader::kMaxCopySize + 8, '\0'),
    };
    UsersData* local = localPlayer();
    const std::string localFile = readFile(store()->storePath());
    for (const std::string& bytes : damaged) {
        SCOPED_TRACE(bytes.size());
        writeFile(dataFile(UsersData::kCloudCopyName), bytes);
        EXPECT_FALSE(local->mergeICloudData());
        EXPECT_EQ(local->getKillMonsters(), 100);
        EXPECT_EQ(local->getOpenedLevel(), 10);
        EXPECT_FALSE(local->isNoAD());
        // A refused copy writes nothing: the local store file stays byte for byte as localPlayer
        // saved it.
        EXPECT_EQ(readFile(store()->storePath()), localFile);
    }
    std::remove(dataFile(UsersData::kCloudCopyName).c_str());
    EXPECT_FALSE(local->mergeICloudData());

    // Later saves still reach the files.
    local->addDiamond(10, true);
    // The 5 local gems plus the 10 saved here reload as 15, so failed merges leave later saves
    // working.
    EXPECT_EQ(reloaded()->getDiamond(), 15);
}

} // namespace
