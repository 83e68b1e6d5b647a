/*
 * Compares every level's scalar columns and tower kinds with the rows of columns.txt, and every
 * mission with the rows of missions.txt, both read through readTableRows. It then checks fixed
 * sums over all levels and all missions, together with rules every mission must keep. It also
 * checks that the timed, gate, random-tower and two-path kinds of level never overlap. Finally it
 * checks a few values that levels derive, such as gate hit points, scaled obstacle hp and
 * stage-point frames.
 */
#include "LevelTableFixture.h"

#include "KSNumber.h"
#include "base/KSString.h"
#include "model/MonsterList.h"
#include "model/TimeActionData.h"
#include "model/TowerActionData.h"

#include <cmath>
#include <set>

namespace {

class LevelColumnsTest : public LevelTableFixture {};

// Tower kinds are held as KSNumber objects. Each float value is cut to an int and kept in array
// order, so a whole row compares with one EXPECT_EQ.
std::vector<int> towerKindsOf(const MapLevel* level)
{
    std::vector<int> kinds;
    kestrel::KSObject* object = nullptr;
    KS_ARRAY_FOREACH(level->towerKinds, object)
    {
        kinds.push_back(static_cast<int>(static_cast<kestrel::KSNumber*>(object)->m_fValue));
    }
    return kinds;
}

// Every column of every level against the tables as written.
TEST_F(LevelColumnsTest, EveryLevelMatchesItsColumnRow)
{
    // Cells by index: 0 level, 1 wave count, 2 start gold, 3 spawn interval, 4 wave pause, 5
    // obstacle factor, 6 map point as "x,y", 7 time limit, 8 gate level, 9 gate hp, 10 tower kinds
    // as a comma list, 11 entries with an optional bracketed path-2 count.
    auto rows = readTableRows("columns.txt");
    ASSERT_EQ(rows.size(), 65u);
    for (const auto& row : rows) {
        int n = std::stoi(row[0]);
        SCOPED_TRACE("level " + row[0]);
        const MapLevel* level = m_config->level(n);
        // This is asserted so that a missing level stops the case before its fields are read.
        ASSERT_NE(level, nullptr);
        std::vector<int> point = splitInts(row[6]);
        EXPECT_EQ(level->waveCount, std::stoi(row[1]));
        EXPECT_EQ(level->startGold, std::stoi(row[2]));
        EXPECT_EQ(level->spawnInterval, std::stoi(row[3]));
        EXPECT_EQ(level->wavePause, std::stoi(row[4]));
        EXPECT_EQ(level->obstacleHpFactor, std::stof(row[5]));
        EXPECT_EQ(level->mapPoint.x, static_cast<float>(point[0]));
        EXPECT_EQ(level->mapPoint.y, static_cast<float>(point[1]));
        EXPECT_EQ(level->timeLimit, std::stoi(row[7]));
        EXPECT_EQ(level->gateLevel, std::stoi(row[8]));
        EXPECT_EQ(level->gateHp, std::stoi(row[9]));
        EXPECT_EQ(towerKindsOf(level), splitInts(row[10]));
        int pathTwo = 0;
        kestrel::KSObject* object = nullptr;
        KS_ARRAY_FOREACH(level->waveEntries, object)
        {
            // The comparison yields a bool, which adds 0 or 1.
            pathTwo += static_cast<MonsterList*>(object)->path == 2;
        }
        // "63 (30 on path 2)" or "57 (29)".
        int entries = std::stoi(row[11]);
        // std::stoi reads the leading digits and stops at the space, so "63 (30 on path 2)" gives
        // 63 entries. The text after '(' gives 30, and "57 (29)" gives 29. A cell with no bracket
        // means the level has no path-2 entry.
        size_t bracket = row[11].find('(');
        EXPECT_EQ(static_cast<int>(level->waveEntries->count()), entries);
        EXPECT_EQ(pathTwo, bracket == std::string::npos ? 0 : std::stoi(row[11].substr(bracket + 1)));
    }
}

TEST_F(LevelColumnsTest, EveryMissionMatchesItsRow)
{
    // The 195 rows are the 65 levels times their three missions. Cells: 0 level, 1 slot counted
    // from 1, 2 "tower" or another kind, 3 type, 4 big icon, 5 small icon, 6 reward, 7 tower kind
    // or time limit, 8 signed target, 9 tower extra or the list text.
    auto rows = readTableRows("missions.txt");
    ASSERT_EQ(rows.size(), 195u);
    for (const auto& row : rows) {
        int n = std::stoi(row[0]);
        int slot = std::stoi(row[1]);
        SCOPED_TRACE("level " + row[0] + " slot " + row[1]);
        // Slots in the file count from 1, while the array counts from 0.
        auto* mission = static_cast<ActionData*>(m_config->level(n)->missions->objectAtIndex(slot - 1));
        EXPECT_EQ(mission->type, std::stoi(row[3]));
        EXPECT_EQ(mission->bigIcon, std::stoi(row[4]));
        EXPECT_EQ(mission->smallIcon, std::stoi(row[5]));
        EXPECT_EQ(mission->getReward(), std::stoi(row[6]));
        EXPECT_EQ(mission->getSignedTarget(), std::stoi(row[8]));
        EXPECT_FALSE(mission->isFinished());
        if (row[2] == "tower") {
            auto* tower = dynamic_cast<TowerActionData*>(mission);
            ASSERT_NE(tower, nullptr);
            EXPECT_EQ(tower->towerKind, std::stoi(row[7]));
            EXPECT_EQ(tower->extra, std::stoi(row[9]));
        } else {
            auto* timed = dynamic_cast<TimeActionData*>(mission);
            ASSERT_NE(timed, nullptr);
            EXPECT_EQ(timed->getTimeLimit(), std::stof(row[7]));
            if (row[9] == "none") {
                EXPECT_EQ(timed->getListText(), nullptr);
            } else {
                ASSERT_NE(timed->getListText(), nullptr);
                // The cell's first and last characters are dropped before comparing, so a
                // two-character cell stands for an empty text.
                EXPECT_EQ(timed->getListText()->getString(), row[9].substr(1, row[9].size() - 2));
            }
        }
    }
}

TEST_F(LevelColumnsTest, ColumnChecksums)
{
    // Sums are kept in long long. Map coordinates are cut to integers and the obstacle factor is
    // counted in rounded tenths, so 0.6f adds exactly 6 and 1.2f adds 12.
    long long gold = 0, waves = 0, pause = 0, limit = 0, gateHp = 0, mapX = 0, mapY = 0, kindSum = 0, factorTenths = 0;
    int kindNumbers = 0;
    for (int n = 1; n <= m_config->levelCount(); ++n) {
        const MapLevel* level = m_config->level(n);
        gold += level->startGold;
        waves += level->waveCount;
        pause += level->wavePause;
        limit += level->timeLimit;
        gateHp += level->gateHp;
        mapX += static_cast<long long>(level->mapPoint.x);
        mapY += static_cast<long long>(level->mapPoint.y);
        factorTenths += std::lround(level->obstacleHpFactor * 10.0f);
        for (int kind : towerKindsOf(level)) {
            kindSum += kind;
            ++kindNumbers;
        }
    }
    EXPECT_EQ(gold, 110344);
    EXPECT_EQ(waves, 1187);
    EXPECT_EQ(pause, 564);
    EXPECT_EQ(limit, 1978);
    EXPECT_EQ(gateHp, 2550000);
    EXPECT_EQ(mapX, 204311);
    EXPECT_EQ(mapY, 18028);
    EXPECT_EQ(kindSum, 12000);
    EXPECT_EQ(kindNumbers, 221);
    EXPECT_EQ(factorTenths, 825);
}

TEST_F(LevelColumnsTest, MissionChecksumsAndInvariants)
{
    long long targets = 0, big = 0, small = 0, rewards = 0, kinds = 0, limits = 0, textLength = 0;
    int emptyTexts = 0, noTexts = 0;
    for (int n = 1; n <= m_config->levelCount(); ++n) {
        kestrel::KSObject* object = nullptr;
        KS_ARRAY_FOREACH(m_config->level(n)->missions, object)
        {
            auto* mission = static_cast<ActionData*>(object);
            SCOPED_TRACE(n);
            targets += mission->getSignedTarget();
            big += mission->bigIcon;
            small += mission->smallIcon;
            rewards += mission->getReward();
            EXPECT_NE(mission->getSignedTarget(), 0);
            // Tower missions must be type 1 or 2 and skip every check below. Any other mission
            // must be a TimeActionData of type 3 or above.
            if (auto* tower = dynamic_cast<TowerActionData*>(object)) {
                EXPECT_TRUE(mission->type == 1 || mission->type == 2);
                kinds += tower->towerKind;
                continue;
            }
            auto* timed = dynamic_cast<TimeActionData*>(object);
            ASSERT_NE(timed, nullptr);
            EXPECT_GE(mission->type, 3);
            limits += static_cast<long long>(timed->getTimeLimit());
            const kestrel::KSString* text = timed->getListText();
            // The list text is missing exactly for type 5. Type-4 targets are positive, and every
            // other timed type has a negative target.
            EXPECT_EQ(text == nullptr, mission->type == 5);
            if (mission->type == 4) {
                EXPECT_GT(mission->getSignedTarget(), 0);
            } else {
                EXPECT_LT(mission->getSignedTarget(), 0);
            }
            if (text == nullptr) {
                ++noTexts;
                continue;
            }
            textLength += text->length();
            emptyTexts += text->length() == 0;
            // A non-empty type-4 text must begin and end with a comma.
            if (mission->type == 4 && text->length() > 0) {
                EXPECT_EQ(text->getString().front(), ',');
                EXPECT_EQ(text->getString().back(), ',');
            }
        }
    }
    EXPECT_EQ(targets, -77556);
    EXPECT_EQ(big, 1388);
    EXPECT_EQ(small, 2901);
    EXPECT_EQ(rewards, 1785);
    EXPECT_EQ(kinds, 6013);
    EXPECT_EQ(limits, 105396);
    EXPECT_EQ(textLength, 1259);
    EXPECT_EQ(emptyTexts, 20);
    EXPECT_EQ(noTexts, 9);
}

TEST_F(LevelColumnsTest, KindsOfLevelAreDisjoint)
{
    std::set<int> timed, gate, random, twoPath;
    for (int n = 1; n <= m_config->levelCount(); ++n) {
        const MapLevel* level = m_config->level(n);
        if (level->isTimed()) timed.insert(n);
        if (level->isGate()) gate.insert(n);
        if (level->isRandomTower()) random.insert(n);
        if (level->isTwoPath()) twoPath.insert(n);
        // Each predicate counts as 0 or 1, so the sum gives how many kinds a level has, and no
        // level may have two.
        int kinds = level->isTimed() + level->isGate() + level->isRandomTower() + level->isTwoPath();
        EXPECT_LE(kinds, 1) << n;
        EXPECT_EQ(level->gateHp != 0, level->isGate()) << n;
    }
    EXPECT_EQ(timed, (std::set<int>{14, 18, 21, 28, 33, 36, 40, 48, 52, 56, 59}));
    EXPECT_EQ(gate, (std::set<int>{29, 45, 49, 55, 60}));
    EXPECT_EQ(random, (std::set<int>{11, 25, 44, 62}));
    EXPECT_EQ(twoPath, (std::set<int>{22, 26, 32, 38, 42, 46, 53, 57, 63}));
}

TEST_F(LevelColumnsTest, GatesStagePointsAndNearestFloats)
{
    EXPECT_EQ(m_config->level(49)->gateHitPoints(), 2079999);
    EXPECT_EQ(m_config->level(45)->gateHitPoints(), 600000);
    EXPECT_EQ(m_config->level(60)->gateHitPoints(), 1170000);
    // Level 1's obstacle factor is 0.6, so 1500 scales to 900.
    EXPECT_EQ(m_config->level(53)->scaledObstacleHp(1500), 1949);
    EXPECT_EQ(m_config->level(1)->scaledObstacleHp(1500), 900);
    // Level 14 is in the timed set checked above, 29 is in the gate set, and level 1 is in
    // neither. Each gets its own stage-point frame.
    EXPECT_STREQ(m_config->level(14)->stagePointFrameName(), "stagepoint_boss.png");
    EXPECT_STREQ(m_config->level(29)->stagePointFrameName(), "stagepoint_gate.png");
    EXPECT_STREQ(m_config->level(1)->stagePointFrameName(), "stagepoint_adv.png");
    // The comparison is exact, so the stored factor must equal the float nearest the written
    // decimal.
    EXPECT_EQ(m_config->level(1)->obstacleHpFactor, 0.6f);
    EXPECT_EQ(m_config->level(27)->obstacleHpFactor, 1.2f);
    EXPECT_EQ(m_config->level(4)->startGold, 0);
    EXPECT_EQ(m_config->level(42)->startGold, 30000);
}

} // namespace
