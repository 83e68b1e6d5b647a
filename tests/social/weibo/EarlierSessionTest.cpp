// Answers to requests of an ended login, with the real driver, centre, game
// server and fake network.
#include "LoginSessionFixture.h"
#include "ShareClientWiring.h"
#include "SinaLoginRecorder.h"

#include "weibo/SinaWeibo.h"
#include "weibo/WeiboDataFile.h"

#include "core/KSMainThread.h"
#include "platform/PlatformQueue.h"
#include "platform/linux/KSEGLHeadlessSurface.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <thread>

namespace fs = std::filesystem;

namespace {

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
            SinaLoginRecorder recorder;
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
    EXPECT_TRUE(m_frames.runUntil([this] { return m_engine->idle(); })) << "bob's exchange was not cancelled";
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
