// The game server refuses a request whose game token it no longer knows
// (past its life, 7 days by default) with error 2: the game asks for a new
// token with its microblog login and sends the refused request again, once,
// with it. Real driver, centre, game server (on a clock of the test's) and
// fake network.
#include "FilteringEngine.h"
#include "MicroblogTestWiring.h"
#include "GatedHttpEngine.h"
#include "HangGuard.h"
#include "KsTempDir.h"
#include "NetworkFrames.h"

#include "FakeNetwork.h"
#include "GameServer.h"
#include "GameStore.h"
#include "NetworkTokenVerifier.h"

#include "weibo/CTransSite.h"
#include "weibo/WeiboCenter.h"

#include "core/KSDirector.h"
#include "core/KSScheduler.h"
#include "extensions/network/KSHttpClient.h"
#include "nodes/KSNode.h"
#include "platform/BridgeFunctions.h"
#include "support/KSSettings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <optional>
#include <ostream>

namespace {

using namespace std::chrono_literals;

constexpr int kFriends = 10;
constexpr int64_t kTokenLife = 3600;
// The server's "rit": the status poll's interval.
constexpr int kStatusPoll = 300;
// How long a refused request may take to be answered again: well within a poll.
constexpr int kWithinSeconds = 100;

struct Player {
    const char* uid;
    const char* name;
    int firstFriend;  // its friends' uids follow on from here
    int firstPos;     // and their levels
};
const Player kAlice{"1001", "alice", 2000, 10};
const Player kBob{"1002", "bob", 3000, 40};

// alice and bob, each with ten friends who play, none of them friends of the
// other; the map is attached.
class GameTokenRenewalTest : public ::testing::Test {
public:
    void SetUp() override
    {
        CTransSite::initRegistry();
        {
            GameStore store(m_serverFolder.file("game.db"));
            for (const Player& player : {kAlice, kBob}) {
                m_net.state().addUser(player.uid, player.name);
                for (int i = 0; i < kFriends; ++i) {
                    const std::string uid = std::to_string(player.firstFriend + i);
                    m_net.state().addUser(uid, "friend" + uid);
                    m_net.state().makeFriends(player.uid, uid);
                    store.replaceFriends(uid, {player.uid});
                }
            }
        }
        moveFriends(kAlice, 0);
        moveFriends(kBob, 0);
        ASSERT_TRUE(m_net.start("127.0.0.1", 0));
        m_server = std::make_unique<GameServer>(
            m_serverFolder.file("game.db"), kStatusPoll, std::make_shared<NetworkTokenVerifier>(m_net.baseUrl() + "/"),
            std::nullopt, kTokenLife,
            [this] { return m_refuseEveryToken ? m_serverNow += kTokenLife + 1 : m_serverNow.load(); });
        ASSERT_TRUE(m_server->start("127.0.0.1", 0));
        CTransSite::setBaseAddress("http://127.0.0.1:" + std::to_string(m_server->port()) + "/v1/do.php?");
        MicroblogTestWiring::loadSettings(
            m_net.baseUrl(), R"(,"storeKey":["0x1c8f4a2e","0xe05b73d9","0x47a6c1f2","0x8b39d05e"])");
        kestrel::extension::KSHttpClient* client = kestrel::extension::KSHttpClient::getInstance();
        client->setTransferEngineFactory([gate = m_gate] { return std::make_shared<GatedHttpEngine>(gate); });
        MicroblogTestWiring::useFilteringEngines(m_engine);
        BridgeReceivers::shared().startSinaLogin = [this] { ++m_pages; };
        m_map = kestrel::KSNode::create();
        m_map->retain();
        newRun();
    }

    void TearDown() override
    {
        m_gate->open();
        m_net.releaseHeld();
        if (m_centre)
            endRun();
        if (m_map)
            m_map->release();
        MicroblogTestWiring::reset();
        m_server.reset();
        // Its store key is no other test's.
        kestrel::KSSettings::purge();
    }

    // The game starts over the files of the last run, with the map shown.
    void newRun()
    {
        m_centre = new WeiboCenter(m_frames.writable());
        m_centre->setLoginPageGate([] { return true; });
        m_centre->attachMap(m_map);
    }
    // The game ends (its files are saved): its avatars' callback on the
    // scheduler, which holds it, goes too, so nothing of it acts in the next run.
    void endRun()
    {
        m_centre->detachMap();
        settle();
        kestrel::KSDirector::sharedDirector()->getScheduler()->unscheduleAllForTarget(m_centre);
        m_centre->release();
        m_centre = nullptr;
    }

    void logIn(const Player& player)
    {
        m_centre->requestAccessToken(m_net.state().issueCode(player.uid).c_str());
        ASSERT_TRUE(m_frames.runUntil(
            [&] { return m_centre->uid() == player.uid && m_centre->getLoginState(1) == 0; }, 0.0));
    }
    // Frames without time until nothing is under way.
    void settle()
    {
        EXPECT_TRUE(m_frames.runUntil([this] { return CTransSite::registryCount() == 0 && m_engine->idle(); }, 0.0))
            << "still registered:\n" << CTransSite::registryReport() << (m_engine->idle() ? "" : "and the network's requests");
    }
    // Seconds pass, a frame each, every answer waited for.
    bool passUntil(const std::function<bool()>& done, int seconds)
    {
        for (int i = 0; i < seconds && !done(); ++i) {
            m_frames.frame(1.0);
            settle();
        }
        return done();
    }

    // alice logs in with the map shown, and her friends appear on it; the
    // first status poll has gone.
    void showAlicesFriends()
    {
        logIn(kAlice);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(passUntil([this] { return friendsOnMap() == friendsOf(kAlice); }, kWithinSeconds));
        passUntil([] { return false; }, 2);
    }

    // The player's friends reach new levels (each a dateline later).
    void moveFriends(const Player& player, int levels)
    {
        GameStore store(m_serverFolder.file("game.db"));
        for (int i = 0; i < kFriends; ++i) {
            const std::string uid = std::to_string(player.firstFriend + i);
            const int pos = player.firstPos + levels + i;
            store.setStatus(uid, PlayerStatus{pos, 1, 1}, ++m_dateline);
            m_levels[uid] = pos;
        }
    }
    // Where the player's friends stand on the server.
    std::map<std::string, int> friendsOf(const Player& player) const
    {
        std::map<std::string, int> levels;
        for (int i = 0; i < kFriends; ++i) {
            const std::string uid = std::to_string(player.firstFriend + i);
            levels[uid] = m_levels.at(uid);
        }
        return levels;
    }
    // Where the map shows friends.
    std::map<std::string, int> friendsOnMap() const
    {
        std::map<std::string, int> levels;
        for (const FRIENDS_IN_MAP& entry : m_centre->getFriendsInMap(0, 0))
            levels[entry.uid] = entry.pos;
        return levels;
    }
    // Every game token given so far is past its life.
    void ageTokens() { m_serverNow += kTokenLife + 1; }
    // Until the gate has held that many requests in all.
    void waitForHeld(int inAll)
    {
        ASSERT_TRUE(m_frames.runUntil([&] { return m_gate->heldInAll() >= inAll; }, 0.0)) << m_gate->verbs();
    }
    NetworkFrames m_frames;
    KsTempDir m_serverFolder;
    FakeNetwork m_net;
    std::atomic<int64_t> m_serverNow{1000000};
    // Every look at the server's clock finds the tokens given past their life.
    std::atomic<bool> m_refuseEveryToken{false};
    int64_t m_dateline = 0;
    std::map<std::string, int> m_levels;
    std::unique_ptr<GameServer> m_server;
    std::shared_ptr<GatedHttpEngine::Gate> m_gate = std::make_shared<GatedHttpEngine::Gate>();
    std::shared_ptr<FilteringEngine> m_engine;
    WeiboCenter* m_centre = nullptr;
    kestrel::KSNode* m_map = nullptr;
    int m_pages = 0;
    HangGuard m_guard{300s, "a game token renewed"};
};

std::string shown(const std::map<std::string, int>& levels)
{
    std::string text;
    for (const auto& [uid, pos] : levels)
        text += uid + "@" + std::to_string(pos) + " ";
    return text;
}

// alice on the map with her friends; then what leads to a friends status
// refused for its game token.
struct Refusal {
    const char* name;
    const Player& player;  // whose friends the map shows then
    std::function<void(GameTokenRenewalTest&)> cause;
};

void PrintTo(const Refusal& refusal, std::ostream* out)
{
    *out << refusal.name;
}

class RefusedStatusTest : public GameTokenRenewalTest, public ::testing::WithParamInterface<Refusal> {};

const Refusal kRefusals[] = {
    // The file of an earlier run keeps a game token that has since passed its
    // life; the friends have moved on meanwhile.
    {"SavedTokenPastItsLife", kAlice,
     [](GameTokenRenewalTest& t) {
         t.endRun();
         t.moveFriends(kAlice, 20);
         t.ageTokens();
         t.newRun();
     }},
    // bob's first status is refused: his list is posted by then.
    {"AnotherAccountsFirstStatus", kBob,
     [](GameTokenRenewalTest& t) {
         t.m_gate->close("ac=getfuidsstatus");
         t.m_centre->requestAccessToken(t.m_net.state().issueCode(kBob.uid).c_str());
         t.waitForHeld(1);
         t.ageTokens();
         t.m_gate->open();
     }},
    // Logged out in the settings, logged in again there, back to the map.
    {"LogoutThenTheSameAccount", kAlice,
     [](GameTokenRenewalTest& t) {
         t.m_centre->logout();
         t.m_gate->close("ac=getfuidsstatus");
         t.m_centre->requestAccessToken(t.m_net.state().issueCode(kAlice.uid).c_str());
         ASSERT_TRUE(t.m_frames.runUntil([&] { return t.m_centre->getLoginState(0) == 0; }, 0.0));
         t.m_centre->attachMap(t.m_map);
         t.waitForHeld(1);
         t.ageTokens();
         t.m_gate->open();
     }},
};

TEST_P(RefusedStatusTest, TheFriendsStatusIsAskedAgainWithTheRenewedToken)
{
    showAlicesFriends();
    ASSERT_FALSE(HasFatalFailure());
    const size_t asked = m_gate->sent("ac=getfuidsstatus");
    GetParam().cause(*this);
    ASSERT_FALSE(HasFatalFailure());
    const Player& player = GetParam().player;
    EXPECT_TRUE(passUntil([&] { return friendsOnMap() == friendsOf(player); }, kWithinSeconds))
        << "the map shows " << shown(friendsOnMap());
    // The refused request and its one resend.
    EXPECT_EQ(m_gate->sent("ac=getfuidsstatus") - asked, 2u) << m_gate->verbs();
    EXPECT_EQ(m_centre->uid(), player.uid);
    EXPECT_EQ(m_centre->getLoginState(1), 0);
    EXPECT_EQ(m_pages, 0) << "a login page opened";
}

INSTANTIATE_TEST_SUITE_P(Refusals, RefusedStatusTest, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

// Where alice's own progress stands on the server, as her friends see it.
std::optional<FriendStatus> aliceAsSeenByAFriend(GameTokenRenewalTest& t)
{
    GameStore store(t.m_serverFolder.file("game.db"));
    for (const FriendStatus& entry : store.mutualFriendStatuses(std::to_string(kAlice.firstFriend))) {
        if (entry.uid == kAlice.uid)
            return entry;
    }
    return std::nullopt;
}

// Each kind refused for its token goes again once with the renewed token.
// When that one is refused too, it does not go a third time at once; the
// friend list alone goes once more after the post's retry delay, with the
// token renewed since, so that it reaches the server in this run.
TEST_F(GameTokenRenewalTest, EachRequestRefusedForItsTokenGoesAgainWithTheRenewedOneNeverInALoop)
{
    const struct {
        const char* ac;
        std::function<void()> send;
        std::function<bool()> arrived;
        size_t afterTheRetryDelay;  // sends once the twice refused one's retry delay has passed
    } cases[] = {
        {"ac=getfuidsstatus",
         [&] {
             moveFriends(kAlice, 30);
             m_centre->requestFriendsStatus();
         },
         [&] { return friendsOnMap() == friendsOf(kAlice); }, 0},
        {"ac=postfuids", [&] { m_centre->postFriendIds(m_frames.fileText(WeiboCenter::kFriendsFile).c_str(), 1); },
         [&] { return m_centre->posted(); }, 1},
        {"ac=upstatus", [&] { m_centre->uploadStatus(12, 3, 4); },
         [&] {
             const std::optional<FriendStatus> alice = aliceAsSeenByAFriend(*this);
             return alice && alice->status.pos == 12 && alice->dateline == m_serverNow;
         },
         0},
    };
    showAlicesFriends();
    ASSERT_FALSE(HasFatalFailure());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ac);
        ageTokens();
        size_t sent = m_gate->sent(c.ac);
        c.send();
        EXPECT_TRUE(passUntil([&] { return m_gate->sent(c.ac) - sent >= 2 && c.arrived(); }, kWithinSeconds));
        EXPECT_EQ(m_gate->sent(c.ac) - sent, 2u) << m_gate->verbs();

        // The renewed token passes its life before the resend reaches the server.
        sent = m_gate->sent(c.ac);
        const int held = m_gate->heldInAll();
        m_gate->close(c.ac);
        ageTokens();
        c.send();
        waitForHeld(held + 1);
        m_gate->releaseHeld();
        waitForHeld(held + 2);
        ageTokens();
        m_gate->open();
        passUntil([] { return false; }, static_cast<int>(WeiboCenter::kSlotFirstDelay) - 1);
        EXPECT_EQ(m_gate->sent(c.ac) - sent, 2u) << "sent a third time at once: " << m_gate->verbs();
        passUntil([] { return false; }, kWithinSeconds);
        EXPECT_EQ(m_gate->sent(c.ac) - sent, 2u + c.afterTheRetryDelay) << m_gate->verbs();
        if (c.afterTheRetryDelay > 0) {
            EXPECT_TRUE(c.arrived()) << "the last send did not reach the server";
        }
    }
    EXPECT_EQ(m_centre->getLoginState(1), 0);
    EXPECT_EQ(m_pages, 0);
}

// A server that refuses every game token it gives gets the friend list, its
// resend, and then one send per try of the post's retry slot, each after the
// slot's delay: no more.
TEST_F(GameTokenRenewalTest, AListRefusedForEveryTokenGoesOnlyWithinTheRetrySlotsTries)
{
    showAlicesFriends();
    ASSERT_FALSE(HasFatalFailure());
    m_refuseEveryToken = true;
    const size_t sent = m_gate->sent("ac=postfuids");
    m_centre->postFriendIds(m_frames.fileText(WeiboCenter::kFriendsFile).c_str(), 1);
    // The slot's delays, 20 s doubled at each try, add up to 620 s.
    passUntil([] { return false; }, 1000);
    EXPECT_EQ(m_gate->sent("ac=postfuids") - sent, 2u + WeiboCenter::kSlotRetries) << m_gate->verbs();
    EXPECT_FALSE(m_centre->posted());
}

// The server refuses only the own progress for its game token; the friend
// list, sent with the same token just before, is answered while that token is
// being renewed: the friends status its answer asks for goes with the renewed
// token, not at the next poll.
TEST_F(GameTokenRenewalTest, AStatusAskedWhileTheTokenIsRenewedGoesWithTheRenewedOne)
{
    showAlicesFriends();
    ASSERT_FALSE(HasFatalFailure());
    moveFriends(kAlice, 30);
    const size_t asked = m_gate->sent("ac=getfuidsstatus");
    m_gate->holdAnswers("ac=postfuids");
    m_centre->postFriendIds(m_frames.fileText(WeiboCenter::kFriendsFile).c_str(), 1);
    ASSERT_TRUE(m_frames.runUntil([this] { return m_gate->answersHeldInAll() == 1; }, 0.0));
    // The upload finds its token past its life; the renewal waits at the gate.
    const int held = m_gate->heldInAll();
    m_gate->close("ac=auth");
    ageTokens();
    m_centre->uploadStatus(12, 3, 4);
    waitForHeld(held + 1);
    ASSERT_FALSE(HasFatalFailure());
    // The list's answer is handled while only the renewal is under way.
    m_gate->releaseAnswers();
    ASSERT_TRUE(m_frames.runUntil([] { return CTransSite::registryCount() == 1; }, 0.0));
    m_gate->open();
    EXPECT_TRUE(passUntil([&] { return friendsOnMap() == friendsOf(kAlice); }, kWithinSeconds))
        << "the map shows " << shown(friendsOnMap());
    EXPECT_EQ(m_gate->sent("ac=getfuidsstatus") - asked, 1u) << m_gate->verbs();
    EXPECT_EQ(m_centre->getLoginState(1), 0);
    EXPECT_EQ(m_pages, 0);
}

} // namespace
