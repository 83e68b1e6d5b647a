/*
 * Tests friend lists and status sharing through the harness. SetUp logs in three users, posts
 * their lists and uploads statuses for B and C. getfuidsstatus shows a friend only when both users
 * list each other and that friend has uploaded. Tokens are issued per device and expire separately
 * on the harness clock, and a restart keeps everything in the database.
 */
#include "GameServerHarness.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

const std::string kA = "111";
const std::string kB = "222";
const std::string kC = "333";

// Builds the form body, e.g. status(12, 3, 2) gives status={"pos":12,"gold":3,"silver":2}.
std::string status(int pos, int gold, int silver)
{
    return "status={\"pos\":" + std::to_string(pos) + ",\"gold\":" + std::to_string(gold) +
           ",\"silver\":" + std::to_string(silver) + "}";
}

// A lists B and C; B lists A; C lists B only. B and C have uploaded.
class GameServerFriendsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        a = harness.login(kA);
        b = harness.login(kB);
        c = harness.login(kC);
        // login returns "" on refusal, so this size check catches a failed login before any list
        // is posted.
        ASSERT_EQ(a.size(), 32u);
        ASSERT_EQ(harness.post("ac=postfuids&token=" + a, "fuids=" + kB + "," + kC)["error_code"], 0);
        ASSERT_EQ(harness.post("ac=postfuids&token=" + b, "fuids=" + kA)["error_code"], 0);
        ASSERT_EQ(harness.post("ac=postfuids&token=" + c, "fuids=" + kB)["error_code"], 0);
        ASSERT_EQ(harness.post("ac=upstatus&token=" + b, status(12, 3, 2))["error_code"], 0);
        ASSERT_EQ(harness.post("ac=upstatus&token=" + c, status(50, 40, 30))["error_code"], 0);
    }

    Json::Value friendsOf(const std::string& token)
    {
        return harness.get("ac=getfuidsstatus&token=" + token);
    }

    // 45 is the rit value given to the server, which the status reply echoes back.
    GameServerHarness harness{45};
    std::string a, b, c;
};

TEST_F(GameServerFriendsTest, StatusIsShownOnlyBetweenMutualFriends)
{
    // Moving the clock first makes the new upload's dateline differ from SetUp's, and the test
    // expects it to equal now().
    harness.advanceClock(5);
    ASSERT_EQ(harness.post("ac=upstatus&token=" + b, status(14, 5, 4))["error_code"], 0);

    const Json::Value reply = friendsOf(a);
    EXPECT_EQ(reply["error_code"], 0);
    EXPECT_EQ(reply["rit"], 45);
    ASSERT_EQ(reply["friends"].size(), 1u) << reply.toStyledString();
    const Json::Value& friendB = reply["friends"][0];
    EXPECT_TRUE(friendB["uid"].isString());
    EXPECT_EQ(friendB["uid"], kB);
    EXPECT_EQ(friendB["pos"], 14);
    EXPECT_EQ(friendB["gold"], 5);
    EXPECT_EQ(friendB["silver"], 4);
    EXPECT_EQ(friendB["dateline"].asInt64(), harness.now());

    // A has no status yet; C lists B, but B does not list C.
    EXPECT_EQ(friendsOf(b)["friends"].size(), 0u);
    EXPECT_EQ(friendsOf(c)["friends"].size(), 0u);
    // An empty result is still a JSON array, not a null value.
    EXPECT_TRUE(friendsOf(c)["friends"].isArray());

    // Once A has uploaded, B sees A because the two list each other.
    ASSERT_EQ(harness.post("ac=upstatus&token=" + a, status(7, 1, 0))["error_code"], 0);
    ASSERT_EQ(friendsOf(b)["friends"].size(), 1u);
    EXPECT_EQ(friendsOf(b)["friends"][0]["uid"], kA);
}

TEST_F(GameServerFriendsTest, PostedListReplacesTheEarlierOne)
{
    // A's list now holds only C, and C lists B, not A, so no pair of users is mutual any more.
    ASSERT_EQ(harness.post("ac=postfuids&token=" + a, "fuids=" + kC)["error_code"], 0);
    EXPECT_EQ(friendsOf(a)["friends"].size(), 0u);
    EXPECT_EQ(friendsOf(b)["friends"].size(), 0u);

    ASSERT_EQ(harness.post("ac=postfuids&token=" + a, "fuids=")["error_code"], 0);
    // C listing A does not help, because A's empty list replaced the earlier one.
    ASSERT_EQ(harness.post("ac=postfuids&token=" + c, "fuids=" + kA)["error_code"], 0);
    EXPECT_EQ(friendsOf(a)["friends"].size(), 0u);
}

TEST_F(GameServerFriendsTest, SecondDeviceGetsItsOwnTokenAndEachExpiresOnItsOwnTime)
{
    const int networkCalls = harness.network().calls();
    harness.advanceClock(GameServerHarness::kTokenLifeSeconds / 2);
    const std::string second = harness.login(kA);
    // The second login asks the verifier again.
    EXPECT_EQ(harness.network().calls(), networkCalls + 1);
    ASSERT_EQ(second.size(), 32u);
    EXPECT_NE(second, a);
    EXPECT_EQ(second.find_first_not_of("0123456789abcdef"), std::string::npos);

    // The first device keeps working: no log-out ping-pong between devices.
    EXPECT_EQ(friendsOf(a)["friends"].size(), 1u);
    EXPECT_EQ(friendsOf(second)["friends"].size(), 1u);

    // At one full life the first token, issued at the start, has expired; the second, issued at
    // half a life, lasts until one and a half lives.
    harness.advanceClock(GameServerHarness::kTokenLifeSeconds / 2);
    EXPECT_EQ(friendsOf(a)["error_code"].asInt(), 2);
    EXPECT_EQ(friendsOf(second)["friends"].size(), 1u);
    // An expired token is refused for uploads as well as reads.
    EXPECT_EQ(harness.post("ac=upstatus&token=" + a, status(1, 1, 1))["error_code"].asInt(), 2);
    harness.advanceClock(GameServerHarness::kTokenLifeSeconds / 2);
    EXPECT_EQ(friendsOf(second)["error_code"].asInt(), 2);
}

TEST_F(GameServerFriendsTest, RestartOnTheSameDatabaseKeepsTokensFriendsAndStatuses)
{
    const Json::Value replyA = friendsOf(a);
    // A dump from before the restart, compared with one taken after it.
    const std::string tables = harness.tables();

    harness.restart();

    EXPECT_EQ(harness.tables(), tables);
    EXPECT_EQ(friendsOf(a), replyA);
    EXPECT_EQ(friendsOf(b)["error_code"], 0);
    // Only digests are stored: the tokens themselves never reach the disk.
    for (const std::string& token : {a, b, c})
        EXPECT_EQ(tables.find(token), std::string::npos);
}

}  // namespace
