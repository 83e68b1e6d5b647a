// Answers to requests of an ended login, with the real driver, centre, game
// server and fake network. The client sends one request at a time, so the
// answers to requests sent before a logout or a new login often arrive after
// it: they are held at the fake network across the change and let go after.
#include "FilteringEngine.h"
#include "MicroblogTestWiring.h"
#include "HangGuard.h"
#include "KsTempDir.h"
#include "NetworkFrames.h"

#include "FakeNetwork.h"
#include "GameServer.h"
#include "GameStore.h"
#include "NetworkTokenVerifier.h"

#include "weibo/AppUserDefaults.h"
#include "weibo/CTransSite.h"
#include "weibo/SinaWeibo.h"
#include "weibo/WeiboCenter.h"
#include "weibo/WeiboDataFile.h"
#include "weibo/WeiboFiles.h"

#include "base/KSArray.h"
#include "core/KSMainThread.h"
#include "nodes/KSNode.h"
#include "platform/BridgeFunctions.h"
#include "platform/PlatformQueue.h"
#include "platform/linux/KSEGLHeadlessSurface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;

constexpr int kFriends = 20;
const std::string kShow = "/2/users/show.json";
const std::string kIds = "/2/friendships/friends/bilateral/ids.json";

// A map layer that records the thread of every removal of a child.
class ThreadRecordingNode : public kestrel::KSNode {
public:
    static ThreadRecordingNode* create()
    {
        auto* node = new ThreadRecordingNode();
        node->init();
        node->autorelease();
        return node;
    }
    void removeChild(kestrel::KSNode* child, bool cleanup) override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_removals.push_back(std::this_thread::get_id());
        }
        KSNode::removeChild(child, cleanup);
    }
    size_t removals()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_removals.size();
    }
    size_t removalsOffThread(std::thread::id main)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return static_cast<size_t>(std::count_if(m_removals.begin(), m_removals.end(),
                                                 [main](std::thread::id id) { return id != main; }));
    }
    size_t children() const { return getChildren() ? getChildren()->count() : 0; }

private:
    std::mutex m_mutex;
    std::vector<std::thread::id> m_removals;
};

// alice (1001) and twenty friends who play, none with a picture here yet,
// on the fake network and the game server; the map is attached.
class LoginSessionTest : public ::testing::Test {
public:
    void SetUp() override
    {
        CTransSite::initRegistry();
        m_net.state().addUser("1001", "alice");
        GameStore store(m_serverFolder.file("game.db"));
        for (int i = 0; i < kFriends; ++i) {
            const std::string uid = std::to_string(2000 + i);
            m_net.state().addUser(uid, "friend" + uid);
            m_net.state().makeFriends("1001", uid);
            store.replaceFriends(uid, {"1001"});
            store.setStatus(uid, PlayerStatus{10 + i, 1, 1}, 300 + i);
        }
        ASSERT_TRUE(m_net.start("127.0.0.1", 0));
        m_server = std::make_unique<GameServer>(m_serverFolder.file("game.db"), 30,
                                                std::make_shared<NetworkTokenVerifier>(m_net.baseUrl() + "/"));
        m_server->setAccessLog([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_serverLines.push_back(line);
        });
        ASSERT_TRUE(m_server->start("127.0.0.1", 0));
        CTransSite::setBaseAddress("http://127.0.0.1:" + std::to_string(m_server->port()) + "/v1/do.php?");
        MicroblogTestWiring::loadSettings(m_net.baseUrl());
        MicroblogTestWiring::useFilteringEngines(m_engine);
        BridgeReceivers::shared().startSinaLogin = [this] { ++m_pages; };
        // The player's own picture is here already: only the friends' are asked for.
        WeiboFiles::writeProfile(m_frames.writable(), "1001", m_net.baseUrl() + "/avatars/1001.jpg", "alice");
        WeiboFiles::writePrivateFile(WeiboFiles::avatarPath(m_frames.writable(), "1001"), "head");
        m_centre = new WeiboCenter(m_frames.writable());
        m_centre->setLoginPageGate([] { return true; });
        m_map = ThreadRecordingNode::create();
        m_map->retain();
        m_centre->attachMap(m_map);
    }

    void TearDown() override
    {
        m_net.clearFaults();
        m_net.releaseHeld();
        m_centre->detachMap();
        EXPECT_TRUE(m_frames.runUntil([this] { return CTransSite::registryCount() == 0 && m_engine->idle(); }, 0.0));
        m_centre->release();
        m_map->release();
        MicroblogTestWiring::reset();
        m_server.reset();
    }

    // alice's login page: her code traded for a token, then the game server's.
    void logIn()
    {
        m_centre->requestAccessToken(m_net.state().issueCode("1001").c_str());
        ASSERT_TRUE(m_frames.runUntil([this] { return m_centre->getLoginState(1) == 0; }));
    }
    void waitForHeld()
    {
        ASSERT_TRUE(m_frames.runUntil([this] { return m_net.heldAnswers() > 0; }));
    }
    // alice's code on its way to a token, its answer held by the network;
    // the transfer waits for it longer than runUntil does.
    void holdAlicesExchange()
    {
        m_engine->patient();
        FakeRouteFault hold;
        hold.hold = true;
        hold.times = 1;
        m_net.setFault("/oauth2/access_token", hold);
        m_centre->requestAccessToken(m_net.state().issueCode("1001").c_str());
        waitForHeld();
    }
    // Lets the held answers go, and those the fault would still hold.
    void releaseAll() { m_net.endHolds(); }
    size_t serverLines(const std::string& text)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return static_cast<size_t>(std::count_if(m_serverLines.begin(), m_serverLines.end(), [&](const std::string& l) {
            return l.find(text) != std::string::npos;
        }));
    }
    bool everyHeadWritten()
    {
        for (int i = 0; i < kFriends; ++i) {
            if (!fs::exists(WeiboFiles::avatarPath(m_frames.writable(), std::to_string(2000 + i))))
                return false;
        }
        const auto entries = m_centre->perLevelFriends();
        return entries.size() == kFriends &&
               std::all_of(entries.begin(), entries.end(), [](const FRIENDS_IN_MAP& e) { return e.infoState == 3; });
    }
    // Requests of the fake network that carried the access token.
    size_t requestsWith(const std::string& token)
    {
        const std::vector<FakeRequest> all = m_net.requests();
        return static_cast<size_t>(std::count_if(all.begin(), all.end(), [&](const FakeRequest& request) {
            const auto used = request.params.find("access_token");
            return used != request.params.end() && used->second == token;
        }));
    }
    // Profile requests of the fake network, by uid (and token when given).
    std::map<std::string, int> profilesAsked(const std::string& token = "")
    {
        std::map<std::string, int> asked;
        for (const FakeRequest& request : m_net.requestsTo(kShow)) {
            const auto used = request.params.find("access_token");
            if (token.empty() || (used != request.params.end() && used->second == token))
                ++asked[request.params.find("uid")->second];
        }
        return asked;
    }

    NetworkFrames m_frames;
    KsTempDir m_serverFolder;
    FakeNetwork m_net;
    // Before the server, whose threads write them until it is gone.
    std::mutex m_mutex;
    std::vector<std::string> m_serverLines;
    std::unique_ptr<GameServer> m_server;
    std::shared_ptr<FilteringEngine> m_engine;
    WeiboCenter* m_centre = nullptr;
    ThreadRecordingNode* m_map = nullptr;
    int m_pages = 0;
    HangGuard m_guard{300s, "answers of an earlier login"};
};

// alice's first login with some of its answers held (each hold is set before
// the requests it holds go out), and what ends that login meanwhile.
struct Change {
    const char* name;
    std::function<void(LoginSessionTest&)> start;
    std::function<void(LoginSessionTest&)> change;
    bool loggedOut;  // the change was a logout: the test logs in again
};

void PrintTo(const Change& change, std::ostream* out)
{
    *out << change.name;
}

class EarlierSessionTest : public LoginSessionTest, public ::testing::WithParamInterface<Change> {};

FakeRouteFault held(int times)
{
    FakeRouteFault fault;
    fault.hold = true;
    fault.times = times;
    return fault;
}

FakeRouteFault refusedToken(int times)
{
    FakeRouteFault fault = held(times);
    fault.status = 401;
    fault.body = R"({"error":"expired_token","error_code":21327,"request":"/2/users/show.json"})";
    return fault;
}

const Change kChanges[] = {
    {"FriendIdsAfterLogout",
     [](LoginSessionTest& t) {
         t.m_net.setFault(kIds, held(1));
         t.logIn();
     },
     [](LoginSessionTest& t) { t.m_centre->logout(); }, true},
    {"ProfileRefusalsAfterLogout",
     [](LoginSessionTest& t) {
         t.m_net.setFault(kShow, refusedToken(5));
         t.logIn();
     },
     [](LoginSessionTest& t) {
         // The network refuses the old login's token, and only that one.
         FakeRouteFault refused = refusedToken(5);
         refused.accessTokens = {t.m_centre->session().token};
         t.m_net.setFault(kShow, refused);
         t.m_centre->logout();
     },
     true},
    // The game server's check of the old token is slow; a new login comes
    // meanwhile, then the old check is refused.
    {"GameServerRefusalOfTheReplacedToken",
     [](LoginSessionTest& t) {
         t.logIn();
         t.m_net.setFault("/oauth2/get_token_info", held(1));
         t.m_centre->onGameTokenRefused();
     },
     [](LoginSessionTest& t) {
         const std::string old = t.m_centre->session().token;
         t.m_centre->requestAccessToken(t.m_net.state().issueCode("1001").c_str());
         ASSERT_TRUE(t.m_frames.runUntil([&] { return t.m_centre->session().token != old; }));
         // The new login's refresh has run.
         t.m_frames.frame();
         t.m_net.state().expireToken(FakeNetworkState::Network::First, old);
     },
     false},
    // Five profiles held while the player logs in again through the program.
    {"ProfilesAfterANewLogin",
     [](LoginSessionTest& t) {
         t.m_net.setFault(kShow, held(5));
         t.logIn();
     },
     [](LoginSessionTest& t) {
         t.m_centre->onLoginSuccess("1001",
                                    t.m_net.state().issueToken(FakeNetworkState::Network::First, "1001", 3600).c_str(),
                                    "3600", 1);
     },
     false},
};

TEST_P(EarlierSessionTest, AnAnswerOfAnEarlierSessionChangesNothing)
{
    const Change& change = GetParam();
    change.start(*this);
    ASSERT_FALSE(HasFatalFailure());
    waitForHeld();
    ASSERT_FALSE(HasFatalFailure());
    const size_t postsBefore = serverLines("ac=postfuids");
    const std::string oldToken = m_centre->session().token;
    change.change(*this);
    ASSERT_FALSE(HasFatalFailure());
    const WeiboSession session = m_centre->session();
    const size_t askedWithOldToken = requestsWith(oldToken);
    releaseAll();
    ASSERT_TRUE(m_frames.runUntil([this] { return m_engine->idle() && CTransSite::registryCount() == 0; }));
    for (int i = 0; i < 3; ++i)
        m_frames.frame();
    EXPECT_EQ(requestsWith(oldToken), askedWithOldToken) << "asked with the token of the ended login";

    EXPECT_EQ(m_pages, 0) << "a login page opened";
    EXPECT_EQ(m_centre->session().token, session.token) << "the login changed";
    EXPECT_FALSE(m_centre->loginPageWaiting());
    if (change.loggedOut) {
        EXPECT_FALSE(fs::exists(m_frames.writable() + WeiboCenter::kFriendsFile));
        EXPECT_EQ(serverLines("ac=postfuids"), postsBefore);
        EXPECT_EQ(m_centre->getLoginState(0), 1);
        // The logout took the map away; level selection shows it again.
        m_centre->attachMap(m_map);
        logIn();
        ASSERT_FALSE(HasFatalFailure());
    }

    // Every friend's head comes for the login that stands, each asked at most
    // twice in all, never more than five at once in the client's engine.
    ASSERT_TRUE(m_frames.runUntil([this] { return everyHeadWritten(); }));
    EXPECT_EQ(m_centre->getLoginState(1), 0);
    if (change.loggedOut) {
        EXPECT_GT(serverLines("ac=postfuids"), postsBefore) << "the friend list was not posted again";
        EXPECT_TRUE(fs::exists(m_frames.writable() + WeiboCenter::kFriendsFile));
    }
    for (const auto& [uid, times] : profilesAsked())
        EXPECT_LE(times, 2) << uid;
    EXPECT_LE(m_engine->mostCountedUnderWay(), static_cast<int>(WeiboCenter::kProfilesUnderWay));
    EXPECT_EQ(m_pages, 0);
}

INSTANTIATE_TEST_SUITE_P(Changes, EarlierSessionTest, ::testing::ValuesIn(kChanges),
                         [](const ::testing::TestParamInfo<Change>& info) { return std::string(info.param.name); });

// A profile answered 500 is asked again 10 s later; when the token has been
// refused meanwhile, the retry waits for the new login and goes with its token.
TEST_F(LoginSessionTest, AFailedProfilesRetryWaitsForTheNewLogin)
{
    FakeRouteFault busy = held(1);
    busy.status = 500;
    m_net.setFault(kShow, busy);
    logIn();
    ASSERT_FALSE(HasFatalFailure());
    waitForHeld();
    ASSERT_FALSE(HasFatalFailure());
    const std::string old = m_centre->session().token;
    const std::string failed = m_net.requestsTo(kShow).at(0).params.find("uid")->second;
    // The next profile's answer refuses the token.
    FakeRouteFault refused = refusedToken(1);
    refused.hold = false;
    m_net.setFault(kShow, refused);
    m_net.releaseHeld();
    ASSERT_TRUE(m_frames.runUntil([this] { return m_pages == 1 && m_engine->idle(); }));
    // The failed request gave up its place at once: its retry waits in line
    // like any wanted profile, not in a place of its own.
    EXPECT_EQ(m_centre->profilesUnderWay(), 0u) << "the failed profile kept its place";
    // The retry's time comes while the login page is open.
    for (int i = 0; i < 12; ++i)
        m_frames.frame(1.0);
    ASSERT_TRUE(m_frames.runUntil([this] { return m_engine->idle(); }, 0.0));
    EXPECT_EQ(profilesAsked(old)[failed], 1) << "asked again with the refused token";

    logIn();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(m_frames.runUntil([this] { return everyHeadWritten(); }));
    EXPECT_EQ(profilesAsked(m_centre->session().token)[failed], 1);
    EXPECT_EQ(m_pages, 1);
}

// A refusal opens the login page over alice's map of twenty heads, and bob
// logs in on it: his token answer arrives on the client's worker thread,
// and alice's heads leave the map all the same on the main thread only.
TEST_F(LoginSessionTest, AnotherAccountsLoginTakesTheHeadsOffTheMapOnTheMainThread)
{
    // The heads are sprites: their pictures need a GL context.
    std::unique_ptr<kestrel::KSEGLHeadlessSurface> gl(kestrel::KSEGLHeadlessSurface::create());
    ASSERT_NE(gl, nullptr);
    gl->makeCurrent();
    logIn();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(m_frames.runUntil([this] { return m_map->children() == kFriends; }));
    const int offThreadBefore = kestrel::KSMainThread::offThreadFrameStateChanges();
    m_net.state().addUser("1002", "bob");
    m_centre->onTokenRejected(m_centre->session().id);
    ASSERT_TRUE(m_frames.runUntil([this] { return m_pages == 1; }));

    m_centre->requestAccessToken(m_net.state().issueCode("1002").c_str());
    ASSERT_TRUE(m_frames.runUntil([this] { return m_centre->uid() == "1002" && m_map->children() == 0; }));
    EXPECT_EQ(m_map->removalsOffThread(std::this_thread::get_id()), 0u)
        << "of " << m_map->removals() << " removals of heads";
    EXPECT_EQ(kestrel::KSMainThread::offThreadFrameStateChanges(), offThreadBefore);
}

// A profile of alice's held at the network when a refusal ends her session:
// the request is cancelled, and bob's code is traded at once, not behind it.
TEST_F(LoginSessionTest, TheRequestOfAnEndedSessionUnderWayIsCancelled)
{
    // Transfers wait for an answer longer than runUntil does.
    m_engine->patient();
    m_net.setFault(kShow, held(1));
    logIn();
    ASSERT_FALSE(HasFatalFailure());
    waitForHeld();
    ASSERT_FALSE(HasFatalFailure());
    m_net.state().addUser("1002", "bob");
    m_centre->onTokenRejected(m_centre->session().id);
    m_centre->requestAccessToken(m_net.state().issueCode("1002").c_str());
    EXPECT_TRUE(m_frames.runUntil([this] { return m_centre->uid() == "1002"; }))
        << "the code waited behind the held profile";
    EXPECT_EQ(m_net.heldAnswers(), 1);
}

// What ends alice's code exchange under way before its answer.
struct ExchangeEnder {
    const char* name;
    std::function<void(WeiboCenter&)> end;
    int pages;  // login pages it opens
};

void PrintTo(const ExchangeEnder& ender, std::ostream* out)
{
    *out << ender.name;
}

class ExchangeEnderTest : public LoginSessionTest, public ::testing::WithParamInterface<ExchangeEnder> {};

// alice's code is being traded when the player logs out in the settings, or
// when a new login page opens (the share button's, say): the exchange is
// cancelled, and its answer, let go after, logs nobody in.
TEST_P(ExchangeEnderTest, TheExchangeUnderWayEnds)
{
    holdAlicesExchange();
    ASSERT_FALSE(HasFatalFailure());
    GetParam().end(*m_centre);
    EXPECT_TRUE(m_frames.runUntil([this] { return m_engine->idle(); })) << "the exchange under way was not cancelled";
    releaseAll();
    ASSERT_TRUE(m_frames.runUntil([this] { return m_engine->idle() && CTransSite::registryCount() == 0; }));
    for (int i = 0; i < 3; ++i)
        m_frames.frame();
    EXPECT_EQ(m_centre->getLoginState(0), 1) << "logged in as " << m_centre->uid();
    EXPECT_EQ(WeiboDataFile::load(m_frames.writable() + WeiboCenter::kDataFile).uid, "") << "weibo.dat holds a login";
    EXPECT_EQ(m_pages, GetParam().pages) << "login pages opened";
}

const ExchangeEnder kExchangeEnders[] = {
    {"Logout", [](WeiboCenter& centre) { centre.logout(); }, 0},
    {"NewLoginPage", [](WeiboCenter& centre) { centre.startLogin(); }, 1},
};

INSTANTIATE_TEST_SUITE_P(Enders, ExchangeEnderTest, ::testing::ValuesIn(kExchangeEnders),
                         [](const ::testing::TestParamInfo<ExchangeEnder>& info) { return std::string(info.param.name); });

struct LoginRecorder : SinaDelegate {
    void sinaDidLogin(SinaWeibo&) override { events.push_back("login"); }
    void sinaLoginFail(SinaWeibo&) override { events.push_back("login fail"); }
    std::vector<std::string> events;
};

// The shared centre is the test's, and user defaults are a file of its own.
struct ShareClientWiring {
    ShareClientWiring(WeiboCenter* centre, const std::string& folder) : defaults(folder + "user_defaults.json")
    {
        WeiboCenter::setShared(centre);
        AppUserDefaults::setShared(&defaults);
    }
    ~ShareClientWiring()
    {
        AppUserDefaults::setShared(nullptr);
        WeiboCenter::setShared(nullptr);
    }
    AppUserDefaults defaults;
};

// The share button's client logs in on its own page while alice is logged in,
// and the player logs out while one of that login's answers is held (ROUTE):
// the answer logs nobody in, and the client forgets alice's login too.
class ShareClientLogoutTest : public LoginSessionTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ShareClientLogoutTest, ALogoutEndsTheShareClientsLoginUnderWay)
{
    logIn();
    ASSERT_FALSE(HasFatalFailure());
    // Her friends' profiles have all come: the next one asked is the client's.
    ASSERT_TRUE(m_frames.runUntil([this] { return everyHeadWritten() && m_engine->idle(); }));
    const ShareClientWiring wiring(m_centre, m_frames.writable());
    m_net.state().addUser("1002", "bob");
    SinaWeibo client;
    LoginRecorder recorder;
    client.setDelegate(&recorder);
    ASSERT_EQ(client.uid(), "1001") << "the client did not read alice's login";

    m_net.setFault(GetParam(), held(1));
    client.didReceiveAuthorizeCode(m_net.state().issueCode("1002"));
    // The client's answers come through the platform queue.
    ASSERT_TRUE(m_frames.runUntil([this] {
        PlatformQueue::shared()->pump();
        return m_net.heldAnswers() > 0;
    }));
    m_centre->logout();
    EXPECT_EQ(client.uid(), "") << "the client kept the login the player left";
    releaseAll();
    // The held answer, then what it would lead to and its answer.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(m_frames.runUntil([&] { return client.requestsUnderWay() == 0; }));
        PlatformQueue::shared()->pump();
        for (int i = 0; i < 3; ++i)
            m_frames.frame();
    }
    EXPECT_EQ(m_centre->getLoginState(0), 1) << "logged in as " << m_centre->uid();
    EXPECT_EQ(WeiboDataFile::load(m_frames.writable() + WeiboCenter::kDataFile).uid, "") << "weibo.dat holds a login";
    EXPECT_TRUE(recorder.events.empty()) << "the client reported " << recorder.events.front();
    EXPECT_FALSE(client.hasToken());
}

INSTANTIATE_TEST_SUITE_P(HeldAnswers, ShareClientLogoutTest, ::testing::Values("/oauth2/access_token", kShow.c_str()),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.index == 0 ? "TokenAnswer" : "ProfileAnswer");
                         });

// alice logged in on the share screens' page, which saved her name; the player
// logs out and bob logs in on the centre's page. A share client made then
// shows bob's name once his profile has come, and never alice's.
TEST_F(LoginSessionTest, TheShareClientNamesTheAccountItPostsWith)
{
    const struct {
        const char* name;
        bool bobsProfileFails;
        const char* nick;
    } cases[] = {{"no profile of bob", true, ""}, {"bob's profile", false, "bob"}};
    logIn();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(m_frames.runUntil([this] { return everyHeadWritten() && m_engine->idle(); }));
    const ShareClientWiring wiring(m_centre, m_frames.writable());
    m_net.state().addUser("1002", "bob");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            SinaWeibo share;
            LoginRecorder recorder;
            share.setDelegate(&recorder);
            share.didReceiveAuthorizeCode(m_net.state().issueCode("1001"));
            ASSERT_TRUE(m_frames.runUntil([&] {
                PlatformQueue::shared()->pump();
                return !recorder.events.empty();
            }));
            ASSERT_EQ(recorder.events.front(), "login");
            ASSERT_EQ(share.nick(), "alice");
        }
        m_centre->logout();
        if (c.bobsProfileFails) {
            FakeRouteFault busy;
            busy.status = 500;
            m_net.setFault(kShow, busy);
        }
        m_centre->requestAccessToken(m_net.state().issueCode("1002").c_str());
        ASSERT_TRUE(m_frames.runUntil([this] { return m_centre->uid() == "1002"; }));
        ASSERT_TRUE(m_frames.runUntil([&] {
            return m_engine->idle() && (c.bobsProfileFails || !m_centre->getNickName().empty());
        }));
        m_net.clearFaults();

        SinaWeibo client;
        EXPECT_EQ(client.uid(), "1002");
        EXPECT_EQ(client.nick(), c.nick);
        m_centre->logout();
    }
}

// An exchange's answer that the driver found the latest just before the
// player logged out, and acts on only after, logs nobody in and opens no page.
TEST_F(LoginSessionTest, AnExchangeAnswerCheckedJustBeforeALogoutChangesNothing)
{
    holdAlicesExchange();
    ASSERT_FALSE(HasFatalFailure());
    const uint64_t exchange = m_centre->latestExchange();
    ASSERT_NE(exchange, 0u);
    m_centre->logout();
    const std::string token = m_net.state().issueToken(FakeNetworkState::Network::First, "1001", 3600);
    m_centre->onCodeExchanged(exchange, "1001", token.c_str(), "3600");
    m_centre->onCodeRefused(exchange);
    for (int i = 0; i < 3; ++i)
        m_frames.frame();
    EXPECT_EQ(m_centre->getLoginState(0), 1) << "logged in as " << m_centre->uid();
    EXPECT_EQ(WeiboDataFile::load(m_frames.writable() + WeiboCenter::kDataFile).uid, "") << "weibo.dat holds a login";
    EXPECT_EQ(m_pages, 0) << "a login page opened";
    releaseAll();
}

// How bob's held code exchange ends after the program's login.
struct ExchangeEnd {
    const char* name;
    bool fails;  // the network refuses the code; else it answers with bob's token
};

void PrintTo(const ExchangeEnd& end, std::ostream* out)
{
    *out << end.name;
}

class ProgramLoginDuringExchangeTest : public LoginSessionTest, public ::testing::WithParamInterface<ExchangeEnd> {};

// alice's token is refused and the page it opens trades bob's code slowly;
// meanwhile the player connects in the settings through the microblog
// program, which logs alice in. Her login stands whatever becomes of bob's
// exchange: no page opens and her game token stays.
TEST_P(ProgramLoginDuringExchangeTest, TheProgramsLoginEndsTheExchangeUnderWay)
{
    logIn();
    ASSERT_FALSE(HasFatalFailure());
    m_net.state().addUser("1002", "bob");
    m_centre->onTokenRejected(m_centre->session().id);
    ASSERT_TRUE(m_frames.runUntil([this] { return m_pages == 1; }));
    m_engine->patient();
    FakeRouteFault hold = held(1);
    if (GetParam().fails) {
        hold.status = 400;
        hold.body = R"({"error":"invalid_grant","error_code":21325,"request":"/oauth2/access_token"})";
    }
    m_net.setFault("/oauth2/access_token", hold);
    m_centre->requestAccessToken(m_net.state().issueCode("1002").c_str());
    waitForHeld();
    ASSERT_FALSE(HasFatalFailure());

    const std::string token = m_net.state().issueToken(FakeNetworkState::Network::First, "1001", 3600);
    m_centre->onLoginSuccess("1001", token.c_str(), "3600", 1);
    ASSERT_TRUE(m_frames.runUntil([this] { return m_centre->getLoginState(1) == 0; }));
    const std::string gameToken = m_centre->gameToken();
    releaseAll();
    ASSERT_TRUE(m_frames.runUntil([this] { return m_engine->idle() && CTransSite::registryCount() == 0; }));
    for (int i = 0; i < 3; ++i)
        m_frames.frame();

    EXPECT_EQ(m_centre->uid(), "1001");
    EXPECT_EQ(m_centre->session().token, token);
    const WeiboSaveData saved = WeiboDataFile::load(m_frames.writable() + WeiboCenter::kDataFile);
    EXPECT_EQ(saved.uid, "1001") << "weibo.dat";
    EXPECT_EQ(m_centre->gameToken(), gameToken);
    EXPECT_EQ(m_pages, 1) << "a login page opened over alice's login";
}

const ExchangeEnd kExchangeEnds[] = {{"HeldAnswerLetGo", false}, {"ExchangeFails", true}};

INSTANTIATE_TEST_SUITE_P(Ends, ProgramLoginDuringExchangeTest, ::testing::ValuesIn(kExchangeEnds),
                         [](const ::testing::TestParamInfo<ExchangeEnd>& info) { return std::string(info.param.name); });

// alice's code is traded slowly and the player logs in as bob meanwhile:
// alice's exchange is cancelled, and bob's goes at once, not behind it.
TEST_F(LoginSessionTest, ALaterCodeIsTradedAtOnceNotBehindTheExchangeItReplaced)
{
    holdAlicesExchange();
    ASSERT_FALSE(HasFatalFailure());
    m_net.state().addUser("1002", "bob");
    m_centre->requestAccessToken(m_net.state().issueCode("1002").c_str());
    EXPECT_TRUE(m_frames.runUntil([this] { return m_centre->uid() == "1002"; }))
        << "bob's code waited behind alice's exchange: " << m_net.requestsTo("/oauth2/access_token").size() << " exchange(s) sent";
    EXPECT_EQ(m_net.heldAnswers(), 1);
    EXPECT_EQ(m_pages, 0);
}

} // namespace
