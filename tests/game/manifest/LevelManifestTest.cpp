/*
 * Checks the JSON level manifest that LevelManifest::writeFile builds from a fresh MapConfig. Each
 * test's SetUp writes levels.json into a temporary folder and parses it back into m_root, so every
 * test reads the same freshly written file. The level(n) helper turns a 1-based level number into
 * an index into the "levels" array, and strings and ints flatten JSON arrays for comparison. An
 * autorelease pool is pushed before the config is created and popped after it is released,
 * bracketing its whole life.
 */
#include "LevelManifest.h"

#include "KsTempDir.h"
#include "base/KSPoolManager.h"
#include "levels/MapConfig.h"

#include <gtest/gtest.h>
#include <json/reader.h>

#include <fstream>
#include <vector>

namespace {

class LevelManifestTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The pool is pushed first so objects autoreleased while writing are drained by the pop in
        // TearDown.
        kestrel::KSPoolManager::sharedPoolManager()->push();
        m_config = new MapConfig();
        // A failed write stops SetUp, so no test runs against a missing file.
        ASSERT_TRUE(LevelManifest::writeFile(*m_config, m_dir.file("levels.json")));
        std::ifstream in(m_dir.file("levels.json"));
        Json::CharReaderBuilder reader;
        std::string errors;
        ASSERT_TRUE(Json::parseFromStream(reader, in, &m_root, &errors)) << errors;
    }
    void TearDown() override
    {
        m_config->release();
        kestrel::KSPoolManager::sharedPoolManager()->pop();
    }

    // Level numbers start at 1, so level(1) is m_root["levels"][0].
    const Json::Value& level(int n) const { return m_root["levels"][n - 1]; }

    static std::vector<std::string> strings(const Json::Value& array)
    {
        std::vector<std::string> out;
        for (const Json::Value& item : array) {
            out.push_back(item.asString());
        }
        return out;
    }
    static std::vector<int> ints(const Json::Value& array)
    {
        std::vector<int> out;
        for (const Json::Value& item : array) {
            out.push_back(item.asInt());
        }
        return out;
    }

    KsTempDir m_dir;
    MapConfig* m_config = nullptr;
    Json::Value m_root;
};

TEST_F(LevelManifestTest, OneEntryPerLevelInOrder)
{
    // Exactly 65 entries, each with a "level" equal to its position.
    ASSERT_EQ(m_root["levels"].size(), 65u);
    for (int n = 1; n <= 65; ++n) {
        EXPECT_EQ(level(n)["level"].asInt(), n);
    }
}

TEST_F(LevelManifestTest, OrdinaryTwoPathAndTimedLevels)
{
    const Json::Value& first = level(1);
    EXPECT_EQ(first["theme"].asInt(), 1);
    EXPECT_EQ(first["waves"].asInt(), 15);
    EXPECT_FALSE(first["twoPaths"].asBool());
    EXPECT_FALSE(first["looping"].asBool());
    EXPECT_FALSE(first["gate"].asBool());
    // Levels without a gate carry no stem at all, rather than an empty string.
    EXPECT_TRUE(first["gateStem"].isNull());
    EXPECT_EQ(strings(first["obstacleNames"]), std::vector<std::string>{"S3Ob1"});
    EXPECT_EQ(ints(first["towerKinds"]), std::vector<int>{49});
    EXPECT_EQ(first["hiddenTowers"].size(), 0u);
    EXPECT_EQ(first["startGold"].asInt(), 400);
    // Not every level starts with gold: level 4's start gold is 0.
    EXPECT_EQ(level(4)["startGold"].asInt(), 0);

    EXPECT_TRUE(level(22)["twoPaths"].asBool());
    EXPECT_EQ(strings(level(22)["obstacleNames"]), (std::vector<std::string>{"B2Ob1", "B2Ob2", "B2Ob3"}));

    const Json::Value& timed = level(28);
    EXPECT_TRUE(timed["looping"].asBool());
    EXPECT_EQ(timed["timeLimit"].asInt(), 100);
    EXPECT_EQ(ints(timed["missingTowerKinds"]), std::vector<int>{53});
    ASSERT_EQ(timed["hiddenTowers"].size(), 1u);
    EXPECT_EQ(timed["hiddenTowers"][0]["kind"].asInt(), 59);
    EXPECT_EQ(timed["hiddenTowers"][0]["count"].asInt(), 12);
    EXPECT_EQ(timed["hiddenTowers"][0]["timeLimit"].asDouble(), 60.0);

    // Level 14 counts any revealed tower and asks for gold.
    const Json::Value& boss = level(14);
    // A kind of 0 stands for any tower in the hidden-tower count.
    EXPECT_EQ(boss["hiddenTowers"][0]["kind"].asInt(), 0);
    EXPECT_EQ(boss["hiddenTowers"][0]["count"].asInt(), 10);
    EXPECT_EQ(boss["goldTargets"][0]["gold"].asInt(), 3000);
    EXPECT_EQ(boss["goldTargets"][0]["timeLimit"].asDouble(), 120.0);
}

TEST_F(LevelManifestTest, GateRandomAndNamedObstacleNeeds)
{
    const Json::Value& gate = level(49);
    EXPECT_TRUE(gate["gate"].asBool());
    EXPECT_EQ(gate["gateStem"].asString(), "DB2");
    EXPECT_EQ(strings(gate["obstacleNames"]),
              (std::vector<std::string>{"SC1Ob1", "SC1Ob2", "SC1Ob3", "BC1Ob1", "BC1Ob2", "DB2Ob1"}));
    EXPECT_TRUE(level(29)["gate"].asBool());
    // A gate level can still lack a stem, which is then null.
    EXPECT_TRUE(level(29)["gateStem"].isNull());

    const Json::Value& random = level(11);
    EXPECT_TRUE(random["randomTower"].asBool());
    EXPECT_EQ(ints(random["towerKinds"]), std::vector<int>{63});
    EXPECT_EQ(ints(random["missingTowerKinds"]), (std::vector<int>{49, 51, 54}));

    // "S1Ob0" can never be an obstacle's name: series count from 1.
    const Json::Value& names = level(41);
    EXPECT_EQ(names["obstacleNames"].size(), 11u);
    EXPECT_EQ(strings(names["unreachableNames"]), std::vector<std::string>{"S1Ob0"});

    EXPECT_EQ(level(64)["namedObstacles"].asInt(), 54);
    EXPECT_EQ(level(64)["hiddenTowers"][0]["kind"].asInt(), 55);
    EXPECT_EQ(ints(level(64)["missingTowerKinds"]), std::vector<int>{49});
    // A level with nothing missing writes an empty array.
    EXPECT_EQ(ints(level(45)["missingTowerKinds"]).size(), 0u);
}

TEST(LevelManifestFileTest, AnUnwritablePathIsReported)
{
    kestrel::KSPoolManager::sharedPoolManager()->push();
    MapConfig* config = new MapConfig();
    // An unwritable path makes writeFile return false; with no fixture, the test pushes and pops
    // its own pool around the config.
    EXPECT_FALSE(LevelManifest::writeFile(*config, "/nonexistent-folder/levels.json"));
    config->release();
    kestrel::KSPoolManager::sharedPoolManager()->pop();
}

} // namespace
