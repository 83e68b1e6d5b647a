/*
 * Checks the analytics event table, which turns a type, value and bucket into an event name and a
 * label, and the JSON-lines events file that logEvent appends to. It also checks that online
 * values are read from the cache first, replaced whole by a good fetch and left as they were after
 * a bad one. File helpers and kStart are used unqualified through GameServicesTest.
 */
#include "../GameServicesEnvironment.h"

#include "platform/AnalyticsEventTable.h"
#include "platform/GameCenterInterface.h"
#include "platform/LocalAnalyticsService.h"
#include "platform/PlatformStateFile.h"

#include <json/json.h>

#include <string>
#include <vector>

namespace {

using AnalyticsTest = GameServicesTest;

// A null name means lookUp is expected to return false, and an empty label means the event carries
// no label.
struct EventRow {
    int type;
    int value;
    int bucket;
    const char* name;  // null: nothing sent
    const char* label; // "" without label
};

// Type 10 rounds the count down to a step: 499 gives "0", 999 gives "500", 1999 gives "1000" and
// 12345 gives "12000". Types 21 and 23 pad the value to three digits, while 20 and 22 do not.
// Unknown types, -1 and type 30 value 9 send nothing.
TEST_F(AnalyticsTest, EventTableNamesAndLabels)
{
    const EventRow rows[] = {
        {1, 3, 0, "Parvel", "3"},          {2, 4, 0, "Shop", "FreeDiamond"},  {2, 9, 0, "Shop", ""},
        {3, 1, 0, "Setting", "iCloud"},    {3, 4, 0, "Setting", ""},          {3, 6, 0, "Setting", "IntoTimes"},
        {4, 4, 0, "Help", "Tower"},        {5, 6, 0, "Weibo", "Roulette"},    {6, 3, 0, "TopMenu", "Cup"},
        {8, 1, 0, "Buy", "D200"},          {8, 19, 0, "Buy", "Forever18"},   {8, 20, 0, "Buy", ""},
        {10, 499, 0, "Diamonds", "0"},     {10, 999, 0, "Diamonds", "500"},  {10, 1000, 0, "Diamonds", "1000"},
        {10, 1999, 0, "Diamonds", "1000"}, {10, 12345, 0, "Diamonds", "12000"},
        {20, 51, 0, "CurLevel", "51"},     {21, 7, 0, "GHonors", "007"},     {22, 100, 0, "CHonors", "100"},
        {23, 7, 0, "THonors", "007"},      {30, 5, 0, "BombItemsClick", "SlowBomb"},
        {30, 9, 0, nullptr, ""},           {7, 1, 0, nullptr, ""},           {11, 1, 0, nullptr, ""},
        {24, 1, 0, nullptr, ""},           {36, 1, 0, nullptr, ""},          {-1, 1, 0, nullptr, ""},
        {9, 5, 7, "HowDiamond", ""},       {33, 5, 0, "ShootSP", ""},
    };
    for (const EventRow& row : rows) {
        std::string name;
        std::string label;
        const bool sent = AnalyticsEventTable::lookUp(row.type, row.value, row.bucket, name, label);
        EXPECT_EQ(sent, row.name != nullptr) << row.type << "/" << row.value;
        // The name and label are compared only for events that are sent.
        if (sent && row.name) {
            EXPECT_EQ(name, row.name) << row.type << "/" << row.value;
            EXPECT_EQ(label, row.label) << row.type << "/" << row.value;
        }
    }
}

// The bucket picks a label family, and the edges differ between families. In bucket 1, 999 is
// DL1000 but 1000 is DL5000, so the named bound is exclusive. In bucket 2, 2000 is still GM2000
// and 2001 is GM6000, so it is inclusive. Buckets 4 and type 35 behave like bucket 1: 4 gives SY5
// and 5 gives SY10.
TEST_F(AnalyticsTest, BucketEdges)
{
    const EventRow rows[] = {
        {9, 999, 1, "HowDiamond", "DL1000"},    {9, 1000, 1, "HowDiamond", "DL5000"},
        {9, 30000, 1, "HowDiamond", "DL30000UP"}, {9, 0, 2, "HowDiamond", "GM000"},
        {9, 1, 2, "HowDiamond", "GM2000"},      {9, 2000, 2, "HowDiamond", "GM2000"},
        {9, 2001, 2, "HowDiamond", "GM6000"},   {9, 6000, 2, "HowDiamond", "GM6000"},
        {9, 6001, 2, "HowDiamond", "GM6000UP"}, {9, 29999, 3, "HowDiamond", "XF30000"},
        {9, 99, 4, "HowDiamond", "SY100"},      {9, 100, 4, "HowDiamond", "SY500"},
        {9, 3000, 4, "HowDiamond", "SY3000UP"}, {31, 9, 1, "ClearBB", "DL10"},
        {32, 300, 1, "ParvelHP", "DL300UP"},    {33, 0, 2, "ShootSP", "GM0"},
        {33, 10, 2, "ShootSP", "GM10"},         {33, 11, 2, "ShootSP", "GM20"},
        {34, 20, 2, "StopBB", "GM20"},          {34, 21, 2, "StopBB", "GM20UP"},
        {35, 299, 3, "SlowBB", "XF300"},        {35, 0, 4, "SlowBB", "SY0"},
        {35, 1, 4, "SlowBB", "SY5"},            {35, 4, 4, "SlowBB", "SY5"},
        {35, 5, 4, "SlowBB", "SY10"},           {35, 30, 4, "SlowBB", "SY30UP"},
    };
    for (const EventRow& row : rows) {
        std::string name;
        std::string label;
        ASSERT_TRUE(AnalyticsEventTable::lookUp(row.type, row.value, row.bucket, name, label));
        EXPECT_EQ(name, row.name);
        EXPECT_EQ(label, row.label) << row.type << " value " << row.value << " bucket " << row.bucket;
    }
}

TEST_F(AnalyticsTest, EventsAreAppendedAsJsonLines)
{
    GameCenterInterface* door = GameCenterInterface::create();
    // Three events are logged, but the third sends nothing, so only two lines are expected.
    door->logEvent(21, 7, 0);
    door->logEvent(2, 9, 0);
    door->logEvent(30, 9, 0);
    const std::string text = readFile(PlatformStateFile::pathFor(LocalAnalyticsService::kEventsFile));
    std::vector<Json::Value> lines;
    size_t start = 0;
    // Each piece up to a newline is parsed on its own, so text after the last newline would not be
    // read.
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        Json::Value line;
        ASSERT_TRUE(PlatformStateFile::parse(text.substr(start, end - start), line));
        lines.push_back(line);
    }
    ASSERT_EQ(lines.size(), 2u) << "type 30 value 9 sends nothing";
    EXPECT_EQ(lines[0]["event"].asString(), "GHonors");
    EXPECT_EQ(lines[0]["label"].asString(), "007");
    // The time written is the environment's start time, kStart.
    EXPECT_EQ(lines[0]["time"].asInt64(), kStart);
    EXPECT_EQ(lines[1]["event"].asString(), "Shop");
    // An event without a label leaves the key out rather than writing an empty string.
    EXPECT_FALSE(lines[1].isMember("label"));
}

// Before any fetch, the cache in the state folder is preferred over the shipped resource file.
TEST_F(AnalyticsTest, OnlineValuesComeFromTheCacheUntilAGoodFetchReplacesThem)
{
    writeFile(PlatformStateFile::pathFor(OnlineConfig::kFileName), R"({"RouletteOpen": "0", "Old": "1"})");
    writeFile(resourceFile(OnlineConfig::kFileName), R"({"RouletteOpen": "1"})");
    LocalAnalyticsService service;
    std::string value;
    ASSERT_TRUE(service.onlineValue("RouletteOpen", value)) << "readable before start";
    EXPECT_EQ(value, "0") << "the cache lies over the shipped values";

    // The fetch answers through the platform queue, so "Old" is still readable until the pump.
    // After the pump the values and the cache are replaced as a whole.
    service.updateOnlineConfig();
    EXPECT_TRUE(service.onlineValue("Old", value)) << "the fetch answers later, on the queue";
    PlatformQueue::shared()->pump();
    EXPECT_EQ(getOnlineConfigInt("RouletteOpen"), 1);
    EXPECT_FALSE(service.onlineValue("Old", value));
    Json::Value cache;
    ASSERT_TRUE(PlatformStateFile::read(PlatformStateFile::pathFor(OnlineConfig::kFileName), cache));
    EXPECT_EQ(cache["RouletteOpen"].asString(), "1");
    EXPECT_FALSE(cache.isMember("Old"));

    // Three bad answers: a JSON array instead of an object, a cut-off object and one longer than
    // the state file's size limit. Each leaves both the values and the cache at "1".
    for (const std::string& bad : {std::string("[1]"), std::string("{\"RouletteOpen\": "),
                                   "{\"x\": \"" + std::string(PlatformStateFile::kMaxSize, 'x') + "\"}"}) {
        writeFile(resourceFile(OnlineConfig::kFileName), bad);
        service.updateOnlineConfig();
        PlatformQueue::shared()->pump();
        EXPECT_EQ(getOnlineConfigInt("RouletteOpen"), 1) << "a failed fetch keeps the values";
        ASSERT_TRUE(PlatformStateFile::read(PlatformStateFile::pathFor(OnlineConfig::kFileName), cache));
        EXPECT_EQ(cache["RouletteOpen"].asString(), "1") << "and the cache";
    }
}

} // namespace
