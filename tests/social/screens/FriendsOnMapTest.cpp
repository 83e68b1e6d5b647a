/*
 * Tests friends on the level map. First, FriendMap alone: the per-level pick, counts and ranking.
 * Then the microblog centre on a real level-selection screen: a status reply placing avatar
 * sprites, tap hits, ranking lists, a repeated reply, a refusal and detaching. Further tests cover
 * the cap on profile requests, the logged-out list, which levels upload progress, and the one-time
 * login reward. Each TEST_F makes its centre through the SocialScreenTest fixture, which detaches
 * and releases it in TearDown.
 */
#include "SocialScreenTest.h"

#include "weibo/FriendMap.h"

#include "sprites/KSSprite.h"
#include "sprites/KSSpriteFrame.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using kestrel::KSPoint;
using kestrel::KSSprite;

namespace {

// Gold and silver default to 0 for tests that ignore ranking.
FRIENDS_IN_MAP friendAt(const char* uid, int pos, int64_t dateline, int gold = 0, int silver = 0)
{
    FRIENDS_IN_MAP entry;
    entry.uid = uid;
    entry.pos = pos;
    entry.dateline = dateline;
    entry.gold = gold;
    entry.silver = silver;
    return entry;
}

// Joins uids with single spaces so a list compares as one string, e.g. "1 2 3"; an empty list
// gives "".
std::string uidsOf(const std::vector<FRIENDS_IN_MAP>& list)
{
    std::string out;
    for (const FRIENDS_IN_MAP& entry : list)
        out += (out.empty() ? "" : " ") + entry.uid;
    return out;
}

TEST(FriendMapTest, EachLevelKeepsItsNewestFriendAndCountsAll)
{
    // The first two cases show that the later dateline wins whatever the order, and the third that
    // a tie keeps the first added. In the fourth, "2" (9 > 1) replaces "1" at level 12 and goes
    // after "3", while "4" (5 < 9) does not replace it.
    const struct {
        std::vector<FRIENDS_IN_MAP> added;
        const char* perLevel;
    } cases[] = {
        {{friendAt("1", 12, 100), friendAt("2", 12, 200)}, "2"},
        {{friendAt("2", 12, 200), friendAt("1", 12, 100)}, "2"},
        {{friendAt("1", 12, 100), friendAt("2", 12, 100)}, "1"},
        // A replaced entry moves to the end of the per-level list.
        {{friendAt("1", 12, 1), friendAt("3", 5, 1), friendAt("2", 12, 9), friendAt("4", 12, 5)}, "3 2"},
        {{friendAt("5", 150, 1), friendAt("6", -4, 1)}, "5 6"},
    };
    for (const auto& c : cases) {
        FriendMap map;
        for (const FRIENDS_IN_MAP& entry : c.added)
            map.add(entry);
        EXPECT_EQ(uidsOf(map.perLevel()), c.perLevel);
        // all() is expected to keep every added entry, replaced ones included.
        EXPECT_EQ(map.all().size(), c.added.size());
    }
    FriendMap map;
    for (const FRIENDS_IN_MAP& entry : {friendAt("1", 12, 1), friendAt("2", 12, 2), friendAt("3", 12, 3), friendAt("4", 150, 1)})
        map.add(entry);
    // Position 150 is expected to count at level 100, and the last per-level entry carries pos
    // 100.
    EXPECT_EQ(map.count(12), 3);
    EXPECT_EQ(map.count(100), 1);
    EXPECT_EQ(map.perLevel().back().pos, 100);
    EXPECT_EQ(uidsOf(map.friendsAt(12)), "1 2 3");
    // Level 0 is expected to return all four entries.
    EXPECT_EQ(map.friendsAt(0).size(), 4u);
}

TEST(FriendMapTest, RankByGoldThenMissions)
{
    // Expected order: c by gold 7. Then b and d, tied on gold 5 and silver 3, stay in input order,
    // and a comes last with silver 1.
    std::vector<FRIENDS_IN_MAP> list = {friendAt("a", 1, 0, 5, 1), friendAt("b", 1, 0, 5, 3), friendAt("c", 1, 0, 7, 0),
                                        friendAt("d", 1, 0, 5, 3)};
    FriendMap::rank(list);
    EXPECT_EQ(uidsOf(list), "c b d a");
}

class FriendsOnMapTest : public SocialScreenTest {};

TEST_F(FriendsOnMapTest, StatusReplyPlacesFriendsByLevel)
{
    startDirector();
    openLevels(20);
    LevelSel* screen = enter();
    ASSERT_NE(screen, nullptr);
    loggedInCentre();
    for (const char* uid : {"1002", "1003", "1004"})
        writeAvatar(uid);
    attach(screen);

    // Friends 1005 (pos -1) and "../x" must not be placed. 1003 beats 1002 at level 12 by
    // dateline, and 1004 at 150 lands on level 100.
    const std::string reply = R"({"error_code":0,"rit":300,"friends":[)"
                              R"({"uid":"1002","pos":12,"gold":5,"silver":1,"dateline":100},)"
                              R"({"uid":"1003","pos":12,"gold":7,"silver":0,"dateline":200},)"
                              R"({"uid":"1004","pos":150,"gold":5,"silver":3,"dateline":50},)"
                              R"({"uid":"1005","pos":-1,"gold":1,"silver":1,"dateline":50},)"
                              R"({"uid":"../x","pos":3,"gold":1,"silver":1,"dateline":50}]})";
    centre->onFriendsStatusReply(reply.c_str());
    frame(0.1);
    frame(0.1);

    EXPECT_EQ(uidsOf(centre->perLevelFriends()), "1003 1004");
    EXPECT_EQ(centre->friendCountAt(12), 2);
    EXPECT_EQ(centre->friendCountAt(100), 1);
    // The uid must not turn into a path that escapes the avatar folder.
    EXPECT_FALSE(fs::exists(writable() + "head/x.dat"));
    // The saved map keeps the adjusted position 100, not 150.
    EXPECT_NE(readFile(writable() + "weibo.dat").find(R"("pos":100)"), std::string::npos);

    auto* twelve = dynamic_cast<KSSprite*>(centre->avatarAt(12));
    ASSERT_NE(twelve, nullptr);
    EXPECT_EQ(twelve->getParent(), screen->getMapLayer());
    const KSPoint stage = screen->getStagePosition(12);
    EXPECT_FLOAT_EQ(twelve->getPosition().x, stage.x);
    EXPECT_FLOAT_EQ(twelve->getPosition().y, stage.y);
    ASSERT_NE(twelve->getChildren(), nullptr);
    ASSERT_EQ(twelve->getChildren()->count(), 1u);
    auto* pin = static_cast<KSSprite*>(twelve->getChildren()->objectAtIndex(0));
    auto* frames = kestrel::KSSpriteFrameCache::sharedSpriteFrameCache();
    // Level 12 has two friends, so it shows the multi pin; level 100 has one, so it shows the
    // single pin.
    EXPECT_TRUE(pin->isFrameDisplayed(frames->spriteFrameByName("stage_avatar_multi.png")));
    auto* hundred = static_cast<KSSprite*>(centre->avatarAt(100));
    ASSERT_NE(hundred, nullptr);
    EXPECT_TRUE(static_cast<KSSprite*>(hundred->getChildren()->objectAtIndex(0))
                    ->isFrameDisplayed(frames->spriteFrameByName("stage_avatar_single.png")));

    // Taps: within half the head's width of its centre.
    const float half = twelve->getContentSize().width / 2;
    // The head's centre is half its height above the stage point. Points 1 inside and 1 outside
    // half its width bracket the hit edge.
    const KSPoint centreOfHead(stage.x, stage.y + twelve->getContentSize().height / 2);
    EXPECT_TRUE(centre->isTouchOnAvatar(centreOfHead, 12));
    EXPECT_TRUE(centre->isTouchOnAvatar(KSPoint(centreOfHead.x + half - 1, centreOfHead.y), 12));
    EXPECT_FALSE(centre->isTouchOnAvatar(KSPoint(centreOfHead.x + half + 1, centreOfHead.y), 12));
    // Level 11 has no avatar, and 101 and -1 are outside the map.
    EXPECT_FALSE(centre->isTouchOnAvatar(centreOfHead, 11));
    EXPECT_FALSE(centre->isTouchOnAvatar(centreOfHead, 101));
    EXPECT_FALSE(centre->isTouchOnAvatar(centreOfHead, -1));

    // Ranking lists: the level's friends, and everyone with the player.
    EXPECT_EQ(uidsOf(centre->getFriendsInMap(12, 0)), "1003 1002");
    user->setLevelWin(1, 3, false);
    // Friends come by gold then silver (1004's silver 3 beats 1002's 1), and the player 1001 comes
    // last.
    const auto everyone = centre->getFriendsInMap(0, 1);
    EXPECT_EQ(uidsOf(everyone), "1003 1004 1002 1001");

    // The same friends again: nothing rebuilt or saved; a new interval still counts.
    const auto saved = fs::last_write_time(writable() + "weibo.dat");
    // The file is backdated one hour, so any save by the repeated reply would change its time.
    fs::last_write_time(writable() + "weibo.dat", saved - std::chrono::hours(1));
    std::string again = reply;
    // The first "300" in the reply is the rit value; no uid contains it.
    again.replace(again.find("300"), 3, "120");
    centre->onFriendsStatusReply(again.c_str());
    frame(0.1);
    // The same sprite pointer shows the avatars were not rebuilt.
    EXPECT_EQ(centre->avatarAt(12), twelve);
    EXPECT_EQ(fs::last_write_time(writable() + "weibo.dat"), saved - std::chrono::hours(1));
    EXPECT_EQ(centre->statusPollInterval(), 120);

    // A refusal forgets only the game token and asks for a new one; the
    // microblog login and the friends stay.
    centre->onFriendsStatusReply(R"({"error_code":2})");
    EXPECT_EQ(centre->getLoginState(1), 2);
    EXPECT_TRUE(centre->authInFlight());
    EXPECT_EQ(centre->friendCountAt(12), 2);

    // Leaving the screen takes the heads off the map.
    centre->detachMap();
    EXPECT_EQ(centre->avatarAt(12), nullptr);
    // Nothing is left on the layer under the avatar tag either.
    EXPECT_EQ(screen->getMapLayer()->getChildByTag(FriendMap::kAvatarTagBase + 12), nullptr);
}

TEST_F(FriendsOnMapTest, AtMostFiveProfilesARefreshAndEachAvatarAsksTheNext)
{
    startDirector();
    openLevels(20);
    LevelSel* screen = enter();
    ASSERT_NE(screen, nullptr);
    // Ten friends, 2000 to 2009, one each at levels 1 to 10.
    std::string map = "[";
    for (int i = 0; i < 10; ++i)
        map += std::string(i ? "," : "") + R"({"uid":")" + std::to_string(2000 + i) + R"(","pos":)" +
               std::to_string(i + 1) + R"(,"gold":1,"silver":1,"dateline":1})";
    loggedInCentre(map + "]");
    writeAvatar("1001");
    attach(screen);
    auto states = [&] {
        std::map<int, int> count;
        for (const FRIENDS_IN_MAP& entry : centre->perLevelFriends())
            ++count[entry.infoState];
        return count;
    };
    // Five entries are in infoState 2 and five in 1, matching the limit of five profiles a
    // refresh.
    EXPECT_EQ(states()[2], 5);
    EXPECT_EQ(states()[1], 5);

    // An avatar arrives for a friend asked about: placed, and one more profile is asked for.
    writeAvatar("2000");
    centre->queueAvatarReady("2000");
    centre->onAvatarsReady(0.0f);
    // 2000 moves to 3, one entry moves from 1 to 2, so state 2 stays at five and state 1 drops to
    // four.
    EXPECT_EQ(states()[3], 1);
    EXPECT_EQ(states()[2], 5);
    EXPECT_EQ(states()[1], 4);
    EXPECT_NE(centre->avatarAt(1), nullptr);
}

TEST_F(FriendsOnMapTest, LoggedOutListsOnlyThePlayer)
{
    startDirector();
    centre = new WeiboCenter(writable());
    // With the second argument 1 the player is added; with no login that entry has an empty uid.
    const auto list = centre->getFriendsInMap(0, 1);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].uid, "");
    EXPECT_TRUE(centre->getFriendsInMap(0, 0).empty());
}

TEST_F(FriendsOnMapTest, OwnProgressOnlyForALevelOnTheMap)
{
    startDirector();
    loggedInCentre();
    // Level 101 and -1 send no request; the streamed pos names a failing case.
    for (int pos : {101, -1}) {
        centre->uploadStatus(pos, 1, 1);
        EXPECT_EQ(CTransSite::registryCount(), 0u) << pos;
    }
    centre->uploadStatus(100, 1, 1);
    EXPECT_EQ(CTransSite::registryCount(), 1u);
}

TEST_F(FriendsOnMapTest, FirstLoginWithoutAWaitingScreenGivesTheGemsOnce)
{
    startDirector();
    centre = new WeiboCenter(writable());
    writeProfile("1001", "alice");
    const int gems = user->getDiamond();
    centre->onLoginSuccess("1001", "t1", "3600", 0);
    run(1.0);
    EXPECT_TRUE(user->hadLogin);
    EXPECT_EQ(user->getDiamond(), gems + WeiboCenter::kLoginReward);
    // A second success with the same account must not give the reward again.
    centre->onLoginSuccess("1001", "t1", "3600", 0);
    run(1.0);
    EXPECT_EQ(user->getDiamond(), gems + WeiboCenter::kLoginReward);
}

} // namespace
