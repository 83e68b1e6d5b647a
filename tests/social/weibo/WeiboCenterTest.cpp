#include "FilteringEngine.h"
#include "MicroblogTestWiring.h"
#include "HangGuard.h"
#include "KsLoopbackPort.h"
#include "NetworkFrames.h"

#include "FakeNetwork.h"
#include "GameServer.h"
#include "NetworkTokenVerifier.h"
#include "TokenVerifier.h"

#include "weibo/CTransSite.h"
#include "weibo/WeiboCenter.h"
#include "weibo/WeiboFiles.h"

#include "platform/BridgeFunctions.h"
#include "platform/OnlineConfig.h"
#include "nodes/KSNode.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <mutex>
#include <thread>

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;

// A stand-in game server that records "ac" and the body of every request
// and answers each with `answer`, or drops the connection (a transport
// failure) when that is empty.
class RecordingServer {
public:
    explicit RecordingServer(std::string answer = "") : m_answer(std::move(answer))
    {
        auto serve = [this](const httplib::Request& request, httplib::Response& response) {
            bool drop = false;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_seen.push_back(request.get_param_value("ac"));
                m_bodies.push_back(request.body);
                drop = m_dropOnce.erase(request.get_param_value("ac")) > 0;
            }
            if (!m_answer.empty() && !drop)
                response.set_content(m_answer, "application/json");
            else
                response.set_content_provider(1, "application/json",
                                              [](size_t, size_t, httplib::DataSink&) { return false; });
        };
        m_server.Get("/v1/do.php", serve);
        m_server.Post("/v1/do.php", serve);
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }
    ~RecordingServer()
    {
        m_server.stop();
        m_thread.join();
    }
    // The next request of the kind is dropped, whatever the answer.
    void dropOnce(const std::string& ac)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_dropOnce.insert(ac);
    }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/v1/do.php?"; }
    std::vector<std::string> seen()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_seen;
    }
    std::vector<std::string> bodies()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_bodies;
    }
    size_t count(const std::string& ac)
    {
        const auto all = seen();
        return static_cast<size_t>(std::count(all.begin(), all.end(), ac));
    }

private:
    std::string m_answer;
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<std::string> m_seen;
    std::vector<std::string> m_bodies;
    std::set<std::string> m_dropOnce;
};

class GrantingVerifier : public TokenVerifier {
public:
    explicit GrantingVerifier(std::string token) : m_token(std::move(token)) {}
    Result verify(const std::string&, const std::string& token) override
    {
        return token == m_token ? Result::Verified : Result::Refused;
    }

private:
    std::string m_token;
};

struct CountingObserver : WeiboLoginObserver {
    void onWeiboLoginFinished() override { ++calls; }
    int calls = 0;
};

class WeiboCenterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CTransSite::initRegistry();
        m_net.state().addUser("1001", "alice");
        m_net.state().addUser("1002", "bob");
        m_net.state().addUser("1003", "carol");
        m_net.state().makeFriends("1001", "1002");
        m_net.state().makeFriends("1001", "1003");
        ASSERT_TRUE(m_net.start("127.0.0.1", 0));
        MicroblogTestWiring::loadSettings(m_net.baseUrl());
        m_token = m_net.state().issueToken(FakeNetworkState::Network::First, "1001", 3600);
        MicroblogTestWiring::useFilteringEngines(m_engine);
    }

    void TearDown() override
    {
        if (m_centre) {
            settle();
            m_centre->release();
        }
        MicroblogTestWiring::reset();
        OnlineConfig::purge();
    }

    // A centre over a "weibo.dat" holding a complete login (older plain tokens).
    WeiboCenter* loggedIn()
    {
        std::ofstream(m_frames.writable() + "weibo.dat")
            << R"({"myuid":"1001","token":")" << m_token << R"(","mirta_token":"g1"})" << "\n";
        return m_centre = new WeiboCenter(m_frames.writable());
    }

    // Frames without time until no request is outstanding: none of the game
    // server's or avatars, and none of the network's. A test that ended with a
    // profile still asked for left a released centre (kept by its avatars'
    // callback on the scheduler) to start that avatar's download in the next
    // test, which then waited for it.
    void settle()
    {
        ASSERT_TRUE(m_frames.runUntil(
            [this] { return CTransSite::registryCount() == 0 && (!m_engine || m_engine->idle()); }, 0.0))
            << "still registered:\n"
            << CTransSite::registryReport() << (m_engine && !m_engine->idle() ? "and the network's requests" : "");
    }
    void advance(int seconds)
    {
        for (int i = 0; i < seconds; ++i) {
            m_frames.frame(1.0);
            settle();
        }
    }

    NetworkFrames m_frames;
    FakeNetwork m_net;
    std::string m_token;
    std::shared_ptr<FilteringEngine> m_engine;
    WeiboCenter* m_centre = nullptr;
    HangGuard m_guard{300s, "a microblog centre test"};
};

TEST_F(WeiboCenterTest, LoginStateWalk)
{
    KsTempDir folder;
    std::mutex mutex;
    std::vector<std::string> lines;
    GameServer server(folder.file("game.db"), 60, std::make_shared<GrantingVerifier>(m_token));
    server.setAccessLog([&](const std::string& line) {
        std::lock_guard<std::mutex> lock(mutex);
        lines.push_back(line);
    });
    ASSERT_TRUE(server.start("127.0.0.1", 0));
    CTransSite::setBaseAddress("http://127.0.0.1:" + std::to_string(server.port()) + "/v1/do.php?");
    auto serverLines = [&] {
        std::lock_guard<std::mutex> lock(mutex);
        return lines.size();
    };

    // First run: no file, not logged in, and nothing is asked of anyone.
    m_centre = new WeiboCenter(m_frames.writable());
    EXPECT_EQ(m_centre->getLoginState(1), 1);
    kestrel::KSNode* map = kestrel::KSNode::create();
    m_centre->attachMap(map);
    m_centre->onLoginSuccess("../1001", m_token.c_str(), "3600", 1);  // not a uid: refused
    advance(600);
    EXPECT_EQ(m_centre->getLoginState(1), 1);
    EXPECT_TRUE(m_net.requests().empty());
    EXPECT_EQ(serverLines(), 0u);
    EXPECT_FALSE(fs::exists(m_frames.writable() + "weibo.dat"));

    CountingObserver menu;
    CountingObserver gone;
    m_centre->setMainSceneObserver(&menu);
    m_centre->setLevelSelObserver(&gone);
    m_centre->clearObserver(&gone);

    // Login: state 2, file written, own profile fetched, observers told on the main thread.
    m_centre->onLoginSuccess("1001", m_token.c_str(), "3600", 0);
    EXPECT_EQ(m_centre->getLoginState(1), 2);
    EXPECT_EQ(m_centre->getLoginState(0), 0);
    EXPECT_NE(m_frames.fileText("weibo.dat").find(R"("myuid":"1001")"), std::string::npos);
    ASSERT_TRUE(m_frames.runUntil([&] { return menu.calls == 1; }));
    EXPECT_EQ(gone.calls, 0);
    EXPECT_EQ(m_centre->getNickName(), "alice");

    // Map refresh: authentication gives the game token (state 0), then the
    // friend ids reach the game server.
    m_centre->refreshMap(1);
    ASSERT_TRUE(m_frames.runUntil([&] { return m_centre->getLoginState(1) == 0; }));
    EXPECT_FALSE(m_centre->authInFlight());
    ASSERT_TRUE(m_frames.runUntil([&] { return !m_net.requestsTo("/2/friendships/friends/bilateral/ids.json").empty(); }));
    ASSERT_TRUE(m_frames.runUntil([&] {
        std::lock_guard<std::mutex> lock(mutex);
        for (const auto& line : lines) {
            if (line.find("ac=postfuids") != std::string::npos)
                return true;
        }
        return false;
    }));
    EXPECT_TRUE(m_centre->pollsStarted());

    // Logout: state 1, "friends.dat" gone, the file keeps no login.
    std::ofstream(m_frames.writable() + "friends.dat") << "[]\n";
    settle();
    m_centre->logout();
    EXPECT_EQ(m_centre->getLoginState(1), 1);
    EXPECT_FALSE(fs::exists(m_frames.writable() + "friends.dat"));
    EXPECT_EQ(m_frames.fileText("weibo.dat").find("1001"), std::string::npos);
}

TEST_F(WeiboCenterTest, AuthorizeCodeFromTheWebLoginLogsIn)
{
    m_centre = new WeiboCenter(m_frames.writable());
    m_centre->receiveAuthorizeCodes();
    onSinaAuthorizeCode(m_net.state().issueCode("1002").c_str());
    ASSERT_TRUE(m_frames.runUntil([&] { return m_centre->getLoginState(0) == 0; }));
    EXPECT_EQ(m_centre->uid(), "1002");
    EXPECT_EQ(m_centre->getLoginState(1), 2);
}

TEST_F(WeiboCenterTest, RetrySlotsWaitTwentyFortyEightyOneSixtyThreeTwentyThenStop)
{
    RecordingServer dropping;
    CTransSite::setBaseAddress(dropping.base());
    WeiboCenter* centre = loggedIn();
    const struct {
        const char* ac;
        std::function<void()> start;
    } cases[] = {
        {"auth", [&] { centre->authenticate(); }},
        {"getfuidsstatus", [&] { centre->requestFriendsStatus(); }},
        {"postfuids", [&] { centre->postFriendIds("1002,1003", 0); }},
        {"upstatus", [&] { centre->uploadStatus(12, 3, 4); }},
    };
    // Clock time of each request of a kind, read on the main thread between frames.
    std::map<std::string, std::vector<int64_t>> sent;
    size_t counted = 0;
    auto run = [&](int seconds) {
        for (int i = 0; i < seconds; ++i) {
            advance(1);
            const auto seen = dropping.seen();
            for (; counted < seen.size(); ++counted)
                sent[seen[counted]].push_back(m_frames.nowSeconds());
        }
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ac);
        c.start();
        run(700);
        const std::vector<int64_t>& times = sent[c.ac];
        ASSERT_EQ(times.size(), 6u);
        const int64_t waits[] = {20, 40, 80, 160, 320};
        for (size_t i = 0; i < 5; ++i) {
            EXPECT_GE(times[i + 1] - times[i], waits[i]);
            EXPECT_LE(times[i + 1] - times[i], waits[i] + 1);
        }
    }
    EXPECT_FALSE(centre->authInFlight());

    // The slot stays used up in this run: a failure is not retried...
    centre->authenticate();
    run(60);
    EXPECT_EQ(sent["auth"].size(), 7u);
    // ...until a new login, which authenticates afresh with its own retries.
    centre->onLoginSuccess(nullptr, nullptr, nullptr, 0);
    centre->authenticate();
    run(25);
    EXPECT_EQ(sent["auth"].size(), 9u);
}

TEST_F(WeiboCenterTest, StatusBodyInItsFixedOrderAndOnlyPlainAnswersCountAsDelivered)
{
    RecordingServer server(R"({"error_code":0})");
    CTransSite::setBaseAddress(server.base());
    WeiboCenter* centre = loggedIn();
    centre->uploadStatus(12, 3, 4);
    settle();
    // The game server refuses negative counts: they go as 0.
    centre->uploadStatus(7, -2, -1);
    settle();
    const std::vector<std::string> bodies = server.bodies();
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_EQ(bodies[0], std::string(R"(status={"pos":12,"gold":3,"silver":4})") + '\0');
    EXPECT_EQ(bodies[1], std::string(R"(status={"pos":7,"gold":0,"silver":0})") + '\0');

    const struct {
        const char* reply;
        bool before;
        bool after;
    } cases[] = {
        {nullptr, false, true},
        {"not json", false, true},
        {"{}", false, true},
        {R"({"error_code":0})", false, true},
        {R"({"error_code":4})", true, false},
        {R"({"result":"ok"})", false, false},
        {R"({"result":"ok"})", true, true},
        {R"("ok")", false, false},
        {"[1]", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply ? c.reply : "(none)");
        centre->onPostFriendIdsReply(c.before ? nullptr : R"({"error_code":1})");
        ASSERT_EQ(centre->posted(), c.before);
        centre->onPostFriendIdsReply(c.reply);
        EXPECT_EQ(centre->posted(), c.after);
        settle();
    }
}

TEST_F(WeiboCenterTest, ALoginForgetsTheLastRefreshTime)
{
    RecordingServer server(R"({"error_code":0})");
    CTransSite::setBaseAddress(server.base());
    WeiboCenter* centre = loggedIn();
    // The map without its status poll: attached, detached, attached again.
    kestrel::KSNode* map = kestrel::KSNode::create();
    centre->attachMap(map);
    centre->detachMap();
    centre->attachMap(map);
    // The friend ids reach the game server, which then is asked for the status.
    ASSERT_TRUE(m_frames.runUntil([&] { return server.count("getfuidsstatus") == 1; }, 0.0));
    settle();

    // Minutes later a login: its refresh counts from now, asking nothing.
    m_frames.frame(400);
    centre->onLoginSuccess(nullptr, nullptr, nullptr, 1);
    for (int i = 0; i < 5; ++i) {
        m_frames.frame(0.0);
        settle();
    }
    EXPECT_EQ(server.count("getfuidsstatus"), 1u);
    // Minutes after that refresh, the next one asks.
    m_frames.frame(400);
    centre->refreshMap(1);
    settle();
    EXPECT_EQ(server.count("getfuidsstatus"), 2u);
    centre->detachMap();
}

TEST_F(WeiboCenterTest, TheLoginFinishesForTheScreensOnlyWithTheOwnAvatar)
{
    struct AvatarObserver : WeiboLoginObserver {
        void onWeiboLoginFinished() override
        {
            ++calls;
            sawAvatar = fs::exists(avatar);
        }
        std::string avatar;
        int calls = 0;
        bool sawAvatar = false;
    } menu;
    menu.avatar = WeiboFiles::avatarPath(m_frames.writable(), "1001");
    m_centre = new WeiboCenter(m_frames.writable());
    // A profile kept from an earlier login, its avatar file gone.
    WeiboFiles::writeProfile(m_frames.writable(), "1001", m_net.baseUrl() + "/avatars/1001.jpg", "alice");
    m_centre->setMainSceneObserver(&menu);
    m_centre->onLoginSuccess("1001", m_token.c_str(), "3600", 0);
    ASSERT_TRUE(m_frames.runUntil([&] { return menu.calls > 0; }));
    EXPECT_TRUE(menu.sawAvatar);
    EXPECT_EQ(m_net.requestsTo("/2/users/show.json").size(), 1u);
    advance(5);
    EXPECT_EQ(menu.calls, 1);
    m_centre->clearObserver(&menu);
}

// The screens hear of a login half a second after it: a logout meanwhile
// ends that login, and they hear nothing of it.
TEST_F(WeiboCenterTest, TheFinishOfAnEndedLoginTellsNoScreen)
{
    WeiboFiles::writeProfile(m_frames.writable(), "1001", m_net.baseUrl() + "/avatars/1001.jpg", "alice");
    WeiboFiles::writePrivateFile(WeiboFiles::avatarPath(m_frames.writable(), "1001"), "head");
    m_centre = new WeiboCenter(m_frames.writable());
    CountingObserver menu;
    m_centre->setMainSceneObserver(&menu);
    m_centre->onLoginSuccess("1001", m_token.c_str(), "3600", 0);
    m_centre->logout();
    advance(2);
    EXPECT_EQ(menu.calls, 0) << "the screens were told of the ended login";
    m_centre->clearObserver(&menu);
}

// A picture that cannot be had does not hold the login back: once the
// profile's retries or the avatar's resends are used up, the screens are
// told without it.
TEST_F(WeiboCenterTest, TheLoginFinishesWithoutThePictureWhenItCannotBeFetched)
{
    FakeRouteFault refused;
    refused.status = 400;
    refused.body = R"({"error_code":10001})";
    FakeRouteFault missing;
    missing.status = 404;
    const struct {
        const char* name;
        bool profileKept;
        const char* route;
        FakeRouteFault fault;
        const char* tried;
    } cases[] = {
        {"profile refused", false, "/2/users/show.json", refused, "/2/users/show.json"},
        {"picture missing", false, "/avatars/<uid>.jpg", missing, "/avatars/1001.jpg"},
        {"kept profile, picture missing", true, "/avatars/<uid>.jpg", missing, "/avatars/1001.jpg"},
    };
    const std::string avatar = WeiboFiles::avatarPath(m_frames.writable(), "1001");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (m_centre) {
            settle();
            m_centre->release();
        }
        fs::remove(WeiboFiles::profilePath(m_frames.writable(), "1001"));
        m_net.clearFaults();
        m_net.clearRequests();
        m_net.setFault(c.route, c.fault);
        m_centre = new WeiboCenter(m_frames.writable());
        if (c.profileKept)
            WeiboFiles::writeProfile(m_frames.writable(), "1001", m_net.baseUrl() + "/avatars/1001.jpg", "alice");
        CountingObserver menu;
        m_centre->setMainSceneObserver(&menu);
        m_centre->onLoginSuccess("1001", m_token.c_str(), "3600", 0);
        ASSERT_TRUE(m_frames.runUntil([&] { return menu.calls > 0; }, 0.5));
        // The first try and its five retries or resends, then no more.
        EXPECT_EQ(m_net.requestsTo(c.tried).size(), 6u);
        advance(60);
        EXPECT_EQ(menu.calls, 1);
        EXPECT_EQ(m_net.requestsTo(c.tried).size(), 6u);
        EXPECT_FALSE(fs::exists(avatar));
        m_centre->clearObserver(&menu);
    }
}

TEST_F(WeiboCenterTest, ProfileRetriesFivePerUidAndASuccessForgetsThem)
{
    WeiboCenter* centre = loggedIn();
    FakeRouteFault refused;
    refused.status = 400;
    refused.body = R"({"error_code":10001})";
    m_net.setFault("/2/users/show.json", refused);

    centre->onUserInfoFailed("1002", 1);
    centre->onUserInfoFailed("1003", 1);
    centre->onUserInfoFailed("../x", 1);
    centre->onUserInfoFailed("12a", 1);
    ASSERT_TRUE(m_frames.runUntil([&] { return m_net.requestsTo("/2/users/show.json").size() >= 10; }, 1.0));
    advance(60);
    EXPECT_EQ(m_net.requestsTo("/2/users/show.json").size(), 10u);
    EXPECT_EQ(centre->profileRetries("1002"), 5);
    EXPECT_EQ(centre->profileRetries("1003"), 5);
    EXPECT_EQ(centre->profileRetries("../x"), 0);
    for (const auto& request : m_net.requestsTo("/2/users/show.json")) {
        const auto uid = request.params.find("uid");
        ASSERT_NE(uid, request.params.end());
        EXPECT_TRUE(uid->second == "1002" || uid->second == "1003") << uid->second;
    }

    centre->onUserInfo("1002", "bob", "");
    EXPECT_EQ(centre->profileRetries("1002"), 0);
    EXPECT_TRUE(fs::exists(WeiboFiles::profilePath(m_frames.writable(), "1002")));
}

TEST_F(WeiboCenterTest, SwitchFromTheOnlineValues)
{
    CTransSite::setBaseAddress("http://127.0.0.1:" + std::to_string(ksClosedLoopbackPort()) + "/v1/do.php?");
    WeiboCenter* centre = loggedIn();
    const struct {
        const char* value;
        bool off;
    } steps[] = {{"close", true}, {"x", true}, {"", true}, {"Open", false}, {"CLOSE", true}, {"open", false}};
    for (const auto& step : steps) {
        OnlineConfig::shared()->setValue(WeiboCenter::kSwitchKey, step.value);
        centre->attachMap(nullptr);
        EXPECT_EQ(centre->isSwitchedOff(), step.off) << step.value;
    }

    // Switched off, nothing goes out.
    centre->applySwitch("close");
    m_net.clearRequests();
    centre->authenticate();
    centre->requestFriendsStatus();
    centre->onUserInfoFailed("1002", 0);
    EXPECT_EQ(CTransSite::registryCount(), 0u);
    advance(30);
    EXPECT_TRUE(m_net.requests().empty());
    EXPECT_FALSE(centre->authInFlight());
}

TEST_F(WeiboCenterTest, AnExpiredGameTokenIsRenewedAndTheLoginSurvives)
{
    // The game server as deployed with "--token-expiry 60", on the frames' clock.
    KsTempDir folder;
    GameServer server(folder.file("game.db"), 60, std::make_shared<NetworkTokenVerifier>(m_net.baseUrl() + "/"),
                      std::nullopt, 60, [this] { return m_frames.nowSeconds(); });
    std::mutex mutex;
    int auths = 0;
    server.setAccessLog([&](const std::string& line) {
        std::lock_guard<std::mutex> lock(mutex);
        auths += line.find("ac=auth") != std::string::npos;
    });
    ASSERT_TRUE(server.start("127.0.0.1", 0));
    CTransSite::setBaseAddress("http://127.0.0.1:" + std::to_string(server.port()) + "/v1/do.php?");
    int pages = 0;
    BridgeReceivers::shared().startSinaLogin = [&pages] { ++pages; };
    std::ofstream(m_frames.writable() + "weibo.dat") << R"({"myuid":"1001","token":")" << m_token << R"("})" << "\n";
    m_centre = new WeiboCenter(m_frames.writable());
    kestrel::KSNode* map = kestrel::KSNode::create();
    m_centre->attachMap(map);
    ASSERT_TRUE(m_frames.runUntil([&] { return !m_centre->gameToken().empty(); }));
    const size_t networkLogins = m_net.requestsTo("/oauth2/access_token").size();

    // The status poll (every 60 s) outlives the token many times, also once
    // the periodic authentications (slot 0, to 620 s) are used up: each
    // refusal brings a new game token, never a new microblog login.
    advance(900);
    {
        std::lock_guard<std::mutex> lock(mutex);
        EXPECT_GT(auths, 1 + WeiboCenter::kSlotRetries) << "renewed after refusals";
    }
    EXPECT_EQ(m_centre->getLoginState(1), 0);
    EXPECT_EQ(m_centre->uid(), "1001");

    // A battle's result sent with an expired token: refused, renewed.
    m_centre->detachMap();
    advance(61);
    const std::string expired = m_centre->gameToken();
    m_centre->uploadStatus(12, 3, 4);
    ASSERT_TRUE(m_frames.runUntil([&] {
        const std::string now = m_centre->gameToken();
        return !now.empty() && now != expired && CTransSite::registryCount() == 0;
    }));
    EXPECT_EQ(m_centre->getLoginState(1), 0);
    EXPECT_EQ(pages, 0);
    EXPECT_FALSE(m_centre->loginPageWaiting());
    EXPECT_EQ(m_net.requestsTo("/oauth2/access_token").size(), networkLogins);
    BridgeReceivers::shared().startSinaLogin = nullptr;
}

TEST_F(WeiboCenterTest, ARefusedTokenIsForgottenAndTheLoginPageWaitsForTheBattleToEnd)
{
    KsTempDir folder;
    GameServer server(folder.file("game.db"), 60, std::make_shared<NetworkTokenVerifier>(m_net.baseUrl() + "/"));
    ASSERT_TRUE(server.start("127.0.0.1", 0));
    CTransSite::setBaseAddress("http://127.0.0.1:" + std::to_string(server.port()) + "/v1/do.php?");
    int pages = 0;
    struct PageReceiver {
        explicit PageReceiver(int& pages) { BridgeReceivers::shared().startSinaLogin = [&pages] { ++pages; }; }
        ~PageReceiver() { BridgeReceivers::shared().startSinaLogin = nullptr; }
    } receiver(pages);

    // A saved login whose token the network has let expire since.
    std::ofstream(m_frames.writable() + "weibo.dat") << R"({"myuid":"1001","token":")" << m_token << R"("})" << "\n";
    m_net.state().expireToken(FakeNetworkState::Network::First, m_token);
    m_centre = new WeiboCenter(m_frames.writable());
    m_centre->receiveAuthorizeCodes();
    bool inBattle = true;
    m_centre->setLoginPageGate([&] { return !inBattle; });

    // A busy network is no refusal: the token stays and authentication is retried.
    m_centre->onAuthReply(R"({"error_code":5})");
    EXPECT_EQ(m_centre->getLoginState(1), 2);
    EXPECT_FALSE(m_centre->loginPageWaiting());

    // The retry meets the refusal: the token is gone, also from the file, and
    // the page waits while the battle runs, even for further refusals.
    advance(21);
    ASSERT_TRUE(m_frames.runUntil([&] { return m_centre->getLoginState(1) == 1; }));
    const std::string saved = m_frames.fileText("weibo.dat");
    EXPECT_EQ(saved.find(m_token), std::string::npos);
    EXPECT_NE(saved.find(R"("myuid":"1001")"), std::string::npos);
    m_centre->onFriendsStatusReply(R"({"error_code":2})");
    m_centre->onUploadStatusReply(R"({"error_code":2})");
    advance(30);
    EXPECT_EQ(pages, 0);
    EXPECT_TRUE(m_centre->loginPageWaiting());
    inBattle = false;
    advance(2);
    EXPECT_EQ(pages, 1);
    advance(10);
    EXPECT_EQ(pages, 1);

    // The new login from the page authenticates.
    onSinaAuthorizeCode(m_net.state().issueCode("1001").c_str());
    ASSERT_TRUE(m_frames.runUntil([&] { return m_centre->getLoginState(0) == 0; }));
    m_centre->authenticate();
    ASSERT_TRUE(m_frames.runUntil([&] { return m_centre->getLoginState(1) == 0; }));
    EXPECT_FALSE(m_centre->loginPageWaiting());
}

// The game server refuses the friends status or the own progress: for its
// game token, that token is renewed and no page opens; for any other reason,
// a new microblog login starts (the game token goes, the page opens).
TEST_F(WeiboCenterTest, ARefusalForAnotherReasonThanTheGameTokenStartsANewLogin)
{
    RecordingServer server(R"({"error_code":0,"token":"g2"})");
    CTransSite::setBaseAddress(server.base());
    int pages = 0;
    BridgeReceivers::shared().startSinaLogin = [&pages] { ++pages; };
    const struct {
        const char* reply;
        bool upload;  // the own progress's answer; else the friends status's
        bool newLogin;
    } cases[] = {
        {R"({"error_code":2})", false, false}, {R"({"error_code":9})", false, true},
        {R"({"error_code":1})", false, true},  {R"({"error_code":2})", true, false},
        {R"({"error_code":4})", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.upload ? "upload " : "status ") + c.reply);
        loggedIn();
        pages = 0;
        const size_t auths = server.count("auth");
        if (c.upload)
            m_centre->onUploadStatusReply(c.reply);
        else
            m_centre->onFriendsStatusReply(c.reply);
        advance(2);
        EXPECT_EQ(pages, c.newLogin ? 1 : 0);
        EXPECT_EQ(server.count("auth") - auths, c.newLogin ? 0u : 1u);
        EXPECT_EQ(m_centre->gameToken(), c.newLogin ? "" : "g2");
        EXPECT_EQ(m_centre->getLoginState(0), 0) << "the microblog login went";
        settle();
        m_centre->release();
        m_centre = nullptr;
    }
    BridgeReceivers::shared().startSinaLogin = nullptr;
}

TEST_F(WeiboCenterTest, ARefusalJustBeforeTheLoginsCodeOpensNoSecondPage)
{
    int pages = 0;
    BridgeReceivers::shared().startSinaLogin = [&pages] { ++pages; };
    loggedIn();
    m_centre->setLoginPageGate([] { return true; });
    const uint64_t old = m_centre->session().id;
    m_centre->onTokenRejected(old);
    ASSERT_TRUE(m_frames.runUntil([&] { return pages == 1; }));
    // A refusal of the old token, then, before the next frame, the page's code.
    m_centre->onTokenRejected(old);
    m_centre->requestAccessToken(m_net.state().issueCode("1001").c_str());
    ASSERT_TRUE(m_frames.runUntil([&] { return m_centre->getLoginState(0) == 0; }));
    m_frames.frame();
    EXPECT_EQ(pages, 1);
    EXPECT_FALSE(m_centre->loginPageWaiting());
    BridgeReceivers::shared().startSinaLogin = nullptr;
}

// A login as another account, without a logout first, starts from nothing:
// the previous account's friends, list and game token are not its own.
TEST_F(WeiboCenterTest, ALoginAsAnotherAccountForgetsThePreviousOnesFriends)
{
    loggedIn();
    m_centre->onFriendsStatusReply(R"({"friends":[{"uid":"1002","pos":12,"gold":1,"silver":1,"dateline":1}]})");
    std::ofstream(m_frames.writable() + WeiboCenter::kFriendsFile) << "fuids=1002\n";
    ASSERT_EQ(m_centre->getFriendsInMap(0, 0).size(), 1u);
    const uint64_t first = m_centre->session().id;

    m_centre->onLoginSuccess("1003", m_net.state().issueToken(FakeNetworkState::Network::First, "1003", 3600).c_str(),
                             "3600", 0);
    EXPECT_NE(m_centre->session().id, first);
    EXPECT_EQ(m_centre->friendCountAt(12), 0);
    EXPECT_EQ(m_centre->gameToken(), "");
    EXPECT_FALSE(fs::exists(m_frames.writable() + WeiboCenter::kFriendsFile));
    // The friend's entry; a token, written enciphered as hex, may hold the digits.
    EXPECT_EQ(m_frames.fileText("weibo.dat").find(R"("uid":"1002")"), std::string::npos);
    // The same account's new token keeps them.
    m_centre->onFriendsStatusReply(R"({"friends":[{"uid":"1002","pos":12,"gold":1,"silver":1,"dateline":1}]})");
    m_centre->onLoginSuccess("1003", "2.00renewed", "3600", 0);
    EXPECT_EQ(m_centre->friendCountAt(12), 1);
}

// "friends.dat" holds the list last sent: one that could not go (no game
// token yet) is not taken for sent, and goes once there is a token.
TEST_F(WeiboCenterTest, AFriendListThatCouldNotGoIsNotKeptAsSent)
{
    RecordingServer server(R"({"error_code":0})");
    CTransSite::setBaseAddress(server.base());
    std::ofstream(m_frames.writable() + "weibo.dat") << R"({"myuid":"1001","token":")" << m_token << R"("})" << "\n";
    m_centre = new WeiboCenter(m_frames.writable());
    m_centre->postFriendIds("fuids=1002,1003", 0);
    for (int i = 0; i < 3; ++i)
        m_frames.frame();
    settle();
    EXPECT_EQ(server.count("postfuids"), 0u);
    EXPECT_FALSE(fs::exists(m_frames.writable() + WeiboCenter::kFriendsFile)) << "a list never sent kept as sent";

    // The game token comes, and the network's list (the same) with it.
    m_centre->onAuthReply(R"({"token":"g1"})");
    EXPECT_TRUE(m_frames.runUntil([&] { return server.count("postfuids") == 1; }));
    EXPECT_EQ(m_frames.fileText(WeiboCenter::kFriendsFile), "fuids=1002,1003\n");
}

// Each account's own progress reaches the game server once a run: another
// account logged in later in the run uploads its own too.
TEST_F(WeiboCenterTest, AnotherAccountsOwnProgressIsUploadedInTheSameRun)
{
    RecordingServer server(R"({"error_code":0,"token":"g2"})");
    CTransSite::setBaseAddress(server.base());
    loggedIn();
    kestrel::KSNode* map = kestrel::KSNode::create();
    m_centre->attachMap(map);
    settle();
    ASSERT_EQ(server.count("upstatus"), 1u);

    m_centre->onLoginSuccess("1003", m_net.state().issueToken(FakeNetworkState::Network::First, "1003", 3600).c_str(),
                             "3600", 1);
    ASSERT_TRUE(m_frames.runUntil([&] { return m_centre->gameToken() == "g2"; }));
    // The refresh the new game token posts.
    for (int i = 0; i < 3; ++i) {
        m_frames.frame();
        settle();
    }
    EXPECT_EQ(server.count("upstatus"), 2u) << "the new account's progress was not uploaded";
    m_centre->detachMap();
}

// The friend list and the own progress fail to reach the game server, and
// the player logs in again before their retries: those end with the login
// they were made in, so the new login's first refresh sends both itself.
TEST_F(WeiboCenterTest, WhatAnEndedLoginsRetriesWouldHaveSentTheNextLoginSends)
{
    RecordingServer server(R"({"error_code":0})");
    server.dropOnce("postfuids");
    server.dropOnce("upstatus");
    CTransSite::setBaseAddress(server.base());
    loggedIn();
    kestrel::KSNode* map = kestrel::KSNode::create();
    m_centre->attachMap(map);
    ASSERT_TRUE(m_frames.runUntil(
        [&] { return server.count("postfuids") == 1 && server.count("upstatus") == 1 && CTransSite::registryCount() == 0; },
        0.0));
    settle();
    ASSERT_FALSE(m_centre->posted());

    m_centre->onLoginSuccess("1001", m_net.state().issueToken(FakeNetworkState::Network::First, "1001", 3600).c_str(),
                             "3600", 1);
    advance(25);
    EXPECT_EQ(server.count("postfuids"), 2u) << "the friend list did not go again";
    EXPECT_EQ(server.count("upstatus"), 2u) << "the own progress did not go again";
    EXPECT_TRUE(m_centre->posted());
    m_centre->detachMap();
}

// The network's list goes out at a new login, and its answer proves
// nothing; then comes the login's first refresh: the list is not posted again.
TEST_F(WeiboCenterTest, ALoginsFirstRefreshDoesNotPostAgainTheListThatWent)
{
    RecordingServer server(R"({"answer":"proves nothing"})");
    CTransSite::setBaseAddress(server.base());
    loggedIn();
    m_centre->onLoginSuccess("1001", m_net.state().issueToken(FakeNetworkState::Network::First, "1001", 3600).c_str(),
                             "3600", 0);
    settle();
    m_centre->postFriendIds("fuids=1002,1003", 0);
    ASSERT_TRUE(m_frames.runUntil([&] { return server.count("postfuids") == 1; }));
    ASSERT_FALSE(m_centre->posted());
    m_centre->attachMap(kestrel::KSNode::create());
    settle();
    EXPECT_EQ(server.count("postfuids"), 1u);
    m_centre->detachMap();
}

// A token answer naming an unsafe user id is a failed login: the page opens
// again, and the exchange is over, so a later refusal opens its page too.
TEST_F(WeiboCenterTest, ATokenAnswerWithAnUnsafeUidEndsTheExchangeAsAFailure)
{
    int pages = 0;
    BridgeReceivers::shared().startSinaLogin = [&pages] { ++pages; };
    loggedIn();
    m_centre->setLoginPageGate([] { return true; });
    FakeRouteFault unsafe;
    unsafe.status = 200;
    unsafe.body = R"({"access_token":"2.00other","uid":"../1001","expires_in":5})";
    m_net.setFault("/oauth2/access_token", unsafe);
    m_centre->requestAccessToken("code");
    ASSERT_TRUE(m_frames.runUntil([&] { return pages == 1; }));
    EXPECT_EQ(m_centre->uid(), "1001");
    EXPECT_EQ(m_centre->session().token, m_token);

    m_centre->onTokenRejected(m_centre->session().id);
    ASSERT_TRUE(m_frames.runUntil([&] { return pages == 2; }));
    BridgeReceivers::shared().startSinaLogin = nullptr;
}

// A code traded slowly, then the code of a later page, for another account:
// the first exchange fails after the later one was asked for, and changes
// nothing: no page opens.
TEST_F(WeiboCenterTest, AnExchangeReplacedByALaterOneChangesNothing)
{
    int pages = 0;
    BridgeReceivers::shared().startSinaLogin = [&pages] { ++pages; };
    loggedIn();
    m_centre->setLoginPageGate([] { return true; });
    FakeRouteFault stale;
    stale.hold = true;
    stale.times = 1;
    stale.status = 400;
    stale.body = R"({"error":"invalid_grant","error_code":21325,"request":"/oauth2/access_token"})";
    m_net.setFault("/oauth2/access_token", stale);
    m_centre->requestAccessToken("the-first-pages-code");
    ASSERT_TRUE(m_frames.runUntil([&] { return m_net.heldAnswers() == 1; }));
    m_centre->requestAccessToken(m_net.state().issueCode("1002").c_str());
    m_net.releaseHeld();
    ASSERT_TRUE(m_frames.runUntil([&] { return m_centre->uid() == "1002"; }));
    for (int i = 0; i < 3; ++i)
        m_frames.frame();
    EXPECT_EQ(pages, 0);
    EXPECT_EQ(m_centre->uid(), "1002");
    EXPECT_EQ(m_centre->getLoginState(0), 0);
    BridgeReceivers::shared().startSinaLogin = nullptr;
}

// alice's game-server authentication is repeated 20 s after its answer; bob
// logs in meanwhile: alice's repetition does not authenticate him.
TEST_F(WeiboCenterTest, ARetryOfAnEndedSessionDoesNothing)
{
    RecordingServer server(R"({"error_code":0,"token":"g2"})");
    CTransSite::setBaseAddress(server.base());
    loggedIn();
    m_centre->authenticate();
    ASSERT_TRUE(m_frames.runUntil([&] { return server.count("auth") == 1 && CTransSite::registryCount() == 0; }, 0.0));
    m_centre->onLoginSuccess("1003", m_net.state().issueToken(FakeNetworkState::Network::First, "1003", 3600).c_str(),
                             "3600", 0);
    advance(25);
    EXPECT_EQ(server.count("auth"), 1u) << "the ended login's retry authenticated the new one";
}

// An avatar download whose failure comes after a logout is not resent.
TEST_F(WeiboCenterTest, AnAvatarOfAnEndedSessionIsNotResent)
{
    loggedIn();
    FakeRouteFault broken;
    broken.hold = true;
    broken.status = 500;
    m_net.setFault("/avatars/<uid>.jpg", broken);
    m_centre->onUserInfo("1002", "bob", (m_net.baseUrl() + "/avatars/1002.jpg").c_str());
    ASSERT_TRUE(m_frames.runUntil([&] { return m_net.heldAnswers() == 1; }));
    m_centre->logout();
    m_net.endHolds();
    EXPECT_TRUE(m_frames.runUntil([] { return CTransSite::registryCount() == 0; }, 0.0))
        << "the download waits for its resend";
    for (int i = 0; i < 12; ++i)
        m_frames.frame(1.0);
    settle();
    EXPECT_EQ(m_net.requestsTo("/avatars/1002.jpg").size(), 1u);
}

} // namespace
