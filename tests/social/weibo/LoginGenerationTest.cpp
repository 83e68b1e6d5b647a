// What a login or logout ends, and what a login start does not: the centre's
// code exchange, a share client's login and a refusal's login page each
// count only while no login or logout came since they began.
#include "LoginSessionFixture.h"
#include "ShareClientWiring.h"
#include "SinaLoginRecorder.h"

#include "weibo/ShareHelper.h"
#include "weibo/SinaWeibo.h"
#include "weibo/WebLoginView.h"
#include "weibo/WeiboDataFile.h"

#include "core/KSDirector.h"
#include "platform/OverlayHost.h"
#include "platform/PlatformQueue.h"
#include "platform/RecordingOverlayHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>
#include <tuple>

namespace {

// What the player does while the login of bob (1002) is under way.
enum class Event { Logout, ProgramLogin, ExchangeAnswer, ShareLogin, LoginStart };
// What of bob's login is under way: held at the network, or posted.
enum class Held { CentreExchange, ShareToken, ShareProfile, RefusalPage };

const char* nameOf(Event event)
{
    switch (event) {
    case Event::Logout: return "Logout";
    case Event::ProgramLogin: return "ProgramLogin";
    case Event::ExchangeAnswer: return "ExchangeAnswer";
    case Event::ShareLogin: return "ShareLogin";
    case Event::LoginStart: return "LoginStart";
    }
    return "";
}

const char* nameOf(Held kind)
{
    switch (kind) {
    case Held::CentreExchange: return "CentreExchange";
    case Held::ShareToken: return "ShareToken";
    case Held::ShareProfile: return "ShareProfile";
    case Held::RefusalPage: return "RefusalPage";
    }
    return "";
}

bool isShare(Held kind)
{
    return kind == Held::ShareToken || kind == Held::ShareProfile;
}

// Share clients made here read alice's login from the centre.
class ShareLoginTest : public LoginSessionTest {
protected:
    void SetUp() override
    {
        LoginSessionTest::SetUp();
        // The access token is saved only with a key: share clients read alice's.
        MicroblogTestWiring::loadSettings(m_net.baseUrl(),
                                          R"(,"storeKey":["0x1c8f4a2e","0xe05b73d9","0x47a6c1f2","0x8b39d05e"])");
    }
    // Frames, with the share clients' answers handed over, until done() holds.
    bool runUntil(const std::function<bool()>& done)
    {
        return m_frames.runUntil([&] {
            PlatformQueue::shared()->pump();
            return done();
        });
    }
};

class LoginGenerationTest : public ShareLoginTest, public ::testing::WithParamInterface<std::tuple<Event, Held>> {
protected:
    // The same without frames: what was posted for the next frame waits.
    static bool answeredWithoutFrames(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            PlatformQueue::shared()->pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
};

// alice is logged in; bob's login is under way in one of four ways when the
// player logs out, logs in as carol (1003) through the program, on the
// centre's page or on another share screen's, or taps "login" again. A login start changes nothing: bob's
// login goes through (the refusal's page opens). Every other event is the
// player's later choice: bob's login changes nothing, no page opens, and the
// centre's exchange is cancelled. A logout also empties what share clients
// hold; a login leaves it.
TEST_P(LoginGenerationTest, OnlyALoginOrLogoutEndsWhatBeganBeforeIt)
{
    const Event event = std::get<0>(GetParam());
    const Held kind = std::get<1>(GetParam());
    logIn();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(m_frames.runUntil([this] { return everyHeadWritten() && m_engine->idle(); }));
    const ShareClientWiring wiring(m_centre, m_frames.writable());
    m_net.state().addUser("1002", "bob");
    m_net.state().addUser("1003", "carol");
    SinaWeibo client;
    SinaLoginRecorder recorder;
    client.setDelegate(&recorder);
    ASSERT_EQ(client.uid(), "1001");
    ASSERT_TRUE(client.hasToken());
    // Another share screen's client.
    SinaWeibo other;

    m_engine->patient();
    m_net.setFault(kind == Held::ShareProfile ? kShow : "/oauth2/access_token", held(1));
    if (isShare(kind))
        client.didReceiveAuthorizeCode(m_net.state().issueCode("1002"));
    else
        m_centre->requestAccessToken(m_net.state().issueCode("1002").c_str());
    ASSERT_TRUE(runUntil([this] { return m_net.heldAnswers() > 0; }));
    // The driver's refusal posts the page for a later frame; the game's
    // window has lost focus, so the game pauses and the page waits.
    if (kind == Held::RefusalPage) {
        kestrel::KSDirector::sharedDirector()->pause();
        m_centre->onCodeRefused(m_centre->latestExchange());
        for (int i = 0; i < 3; ++i)
            m_frames.frame();
        EXPECT_EQ(m_pages, 0);
    }

    switch (event) {
    case Event::Logout:
        m_centre->logout();
        break;
    case Event::ProgramLogin:
        m_centre->onLoginSuccess(
            "1003", m_net.state().issueToken(FakeNetworkState::Network::First, "1003", 3600).c_str(), "3600", 1);
        break;
    case Event::ExchangeAnswer:
        m_centre->requestAccessToken(m_net.state().issueCode("1003").c_str());
        ASSERT_TRUE(answeredWithoutFrames([this] { return m_centre->uid() == "1003"; }));
        break;
    case Event::ShareLogin:
        other.didReceiveAuthorizeCode(m_net.state().issueCode("1003"));
        ASSERT_TRUE(answeredWithoutFrames([this] { return m_centre->uid() == "1003"; }));
        break;
    case Event::LoginStart:
        m_centre->startLogin();
        break;
    }
    kestrel::KSDirector::sharedDirector()->resume();
    const bool ends = event != Event::LoginStart;
    if (kind == Held::CentreExchange && ends) {
        EXPECT_TRUE(runUntil([this] { return m_engine->idle(); })) << "the held exchange was not cancelled";
    }
    releaseAll();
    // The held answer, then what it leads to (a share login's profile and the
    // centre's login), then their answers.
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(runUntil([&] {
            return m_engine->idle() && CTransSite::registryCount() == 0 && client.requestsUnderWay() == 0 &&
                   other.requestsUnderWay() == 0;
        }));
        for (int i = 0; i < 3; ++i) {
            PlatformQueue::shared()->pump();
            m_frames.frame();
        }
    }

    const std::string loggedIn = event == Event::Logout         ? ""
                                 : ends                         ? "1003"
                                 : kind == Held::RefusalPage    ? "1001"
                                                                : "1002";
    EXPECT_EQ(m_centre->uid(), loggedIn);
    EXPECT_EQ(m_centre->getLoginState(0), loggedIn.empty() ? 1 : 0);
    EXPECT_EQ(WeiboDataFile::load(m_frames.writable() + WeiboCenter::kDataFile).uid, loggedIn) << "weibo.dat";
    // The login start's page, and the refusal's (one page on the screen).
    const int pages = (ends ? 0 : 1) + (!ends && kind == Held::RefusalPage ? 1 : 0);
    EXPECT_EQ(m_pages, pages) << "login pages asked for";
    EXPECT_FALSE(m_centre->loginPageWaiting());
    const std::vector<std::string> reported =
        isShare(kind) && !ends ? std::vector<std::string>{"login"} : std::vector<std::string>{};
    EXPECT_EQ(recorder.events, reported) << "the share client's reports";
    const std::string clientHolds = event == Event::Logout ? "" : isShare(kind) && !ends ? "1002" : "1001";
    EXPECT_EQ(client.uid(), clientHolds) << "the share client's login";
    EXPECT_EQ(client.hasToken(), !clientHolds.empty());
}

INSTANTIATE_TEST_SUITE_P(
    EventsAndHeld, LoginGenerationTest,
    ::testing::Combine(::testing::Values(Event::Logout, Event::ProgramLogin, Event::ExchangeAnswer, Event::ShareLogin,
                                         Event::LoginStart),
                       ::testing::Values(Held::CentreExchange, Held::ShareToken, Held::ShareProfile, Held::RefusalPage)),
    [](const ::testing::TestParamInfo<std::tuple<Event, Held>>& info) {
        return std::string(nameOf(std::get<0>(info.param))) + "_" + nameOf(std::get<1>(info.param));
    });

// The game server refuses the friends status or alice's own progress for
// another reason than its game token while the game is paused; the page that
// refusal posts waits for the game. Without anything else it opens once the game
// resumes; a logout or a login by the program meanwhile is the player's later
// choice, and no page opens over it.
struct PausedRefusal {
    bool upload;  // the own progress's answer; else the friends status's
    int errorCode;
    std::optional<Event> then;  // what comes while the game is paused
};

void PrintTo(const PausedRefusal& row, std::ostream* out)
{
    *out << (row.upload ? "Upload" : "Status") << row.errorCode << "_"
         << (row.then ? nameOf(*row.then) : "Nothing");
}

class PausedRefusalTest : public LoginSessionTest, public ::testing::WithParamInterface<PausedRefusal> {};

TEST_P(PausedRefusalTest, ThePageOpensOnResumeUnlessALoginOrLogoutCameMeanwhile)
{
    const PausedRefusal& row = GetParam();
    m_net.state().addUser("1003", "carol");
    logIn();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(m_frames.runUntil([this] { return everyHeadWritten() && m_engine->idle(); }));

    kestrel::KSDirector::sharedDirector()->pause();
    const std::string reply = R"({"error_code":)" + std::to_string(row.errorCode) + "}";
    if (row.upload)
        m_centre->onUploadStatusReply(reply.c_str());
    else
        m_centre->onFriendsStatusReply(reply.c_str());
    for (int i = 0; i < 3; ++i)
        m_frames.frame();
    EXPECT_EQ(m_pages, 0) << "a page opened over the paused game";
    if (row.then == Event::Logout)
        m_centre->logout();
    else if (row.then == Event::ProgramLogin)
        m_centre->onLoginSuccess(
            "1003", m_net.state().issueToken(FakeNetworkState::Network::First, "1003", 3600).c_str(), "3600", 1);
    kestrel::KSDirector::sharedDirector()->resume();
    ASSERT_TRUE(m_frames.runUntil([this] { return m_engine->idle() && CTransSite::registryCount() == 0; }));
    for (int i = 0; i < 3; ++i)
        m_frames.frame();

    EXPECT_EQ(m_pages, row.then ? 0 : 1) << "login pages asked for";
    EXPECT_EQ(m_centre->uid(), !row.then ? "1001" : row.then == Event::Logout ? "" : "1003");
}

// Each code with each request kind, and with each of nothing, a logout and a login.
const PausedRefusal kPausedRefusals[] = {
    {false, 1, std::nullopt}, {true, 1, Event::Logout},  {false, 1, Event::ProgramLogin},
    {true, 4, std::nullopt},  {false, 4, Event::Logout}, {true, 4, Event::ProgramLogin},
    {false, 9, std::nullopt}, {true, 9, Event::Logout},  {false, 9, Event::ProgramLogin},
};

INSTANTIATE_TEST_SUITE_P(CodesAndEvents, PausedRefusalTest, ::testing::ValuesIn(kPausedRefusals),
                         [](const ::testing::TestParamInfo<PausedRefusal>& info) {
                             return ::testing::PrintToString(info.param);
                         });

// The text is in the address, the body or a field (a multipart post's parts
// are taken out of its body).
bool carries(const FakeRequest& request, const std::string& text)
{
    const auto holds = [&](const std::string& part) { return part.find(text) != std::string::npos; };
    return holds(request.target) || holds(request.body) ||
           std::any_of(request.params.begin(), request.params.end(),
                       [&](const auto& field) { return holds(field.second); });
}

// A share screen still open over a logout: its post, follow and search go
// without the access token of the account the player left. Made while alice
// is logged in, they carry hers: the search for it finds it.
TEST_F(ShareLoginTest, CallsAfterALogoutCarryNoTokenOfTheAccountLeft)
{
    logIn();
    ASSERT_FALSE(HasFatalFailure());
    const ShareClientWiring wiring(m_centre, m_frames.writable());
    const std::string picture = m_frames.writable() + "shot.jpg";
    ASSERT_TRUE(WeiboFiles::writePrivateFile(picture, "JPEG-BYTES"));
    const std::string token = m_centre->session().token;
    SinaWeibo client;
    ASSERT_TRUE(client.hasToken());
    const struct {
        const char* route;
        std::function<void()> send;
    } calls[] = {
        {"/2/statuses/upload.json", [&] { client.Upload("a level won", "0", "0", picture); }},
        {"/2/friendships/create.json", [&] { client.Follow("friend2000"); }},
        {"/2/search/suggestions/at_users.json", [&] { client.SearchUsers("friend"); }},
    };
    for (const bool loggedOut : {false, true}) {
        if (loggedOut)
            m_centre->logout();
        for (const auto& call : calls) {
            SCOPED_TRACE(std::string(call.route) + (loggedOut ? " after the logout" : " logged in"));
            const size_t earlier = m_net.requestsTo(call.route).size();
            call.send();
            ASSERT_TRUE(runUntil([&] { return client.requestsUnderWay() == 0; }));
            const std::vector<FakeRequest> sent = m_net.requestsTo(call.route);
            ASSERT_EQ(sent.size(), earlier + 1);
            EXPECT_EQ(carries(sent.back(), token), !loggedOut);
        }
    }
}

// How the player leaves the second login page, opened while alice's code
// exchange is slow.
struct SecondPage {
    const char* name;
    bool closedFirst;  // closed before alice's answer comes; else after it
    bool refused;      // the network refuses alice's code
};

void PrintTo(const SecondPage& page, std::ostream* out)
{
    *out << page.name;
}

// The game's own login bridge, whose page is a view of the overlay host.
class SecondLoginPageTest : public LoginSessionTest, public ::testing::WithParamInterface<SecondPage> {
protected:
    void SetUp() override
    {
        LoginSessionTest::SetUp();
        OverlayHost::setShared(&m_host);
        ShareHelper::installBridges();
        m_wiring = std::make_unique<ShareClientWiring>(m_centre, m_frames.writable());
    }
    void TearDown() override
    {
        // The helper's page closes on the host.
        ShareHelper::purge();
        OverlayHost::setShared(nullptr);
        m_wiring.reset();
        LoginSessionTest::TearDown();
        BridgeReceivers::shared() = BridgeReceivers();
    }
    bool runUntil(const std::function<bool()>& done)
    {
        return m_frames.runUntil([&] {
            PlatformQueue::shared()->pump();
            return done();
        });
    }
    int shownPage() const
    {
        for (int handle : m_host.shownHandles())
            if (m_host.find(handle)->kind == WebLoginView::kOverlayKind)
                return handle;
        return 0;
    }
    int pagesEverShown() const
    {
        const auto& views = m_host.shownViews();
        return static_cast<int>(std::count_if(views.begin(), views.end(), [](const OverlayView& view) {
            return view.kind == WebLoginView::kOverlayKind;
        }));
    }
    void closePage()
    {
        const int page = shownPage();
        ASSERT_NE(page, 0);
        m_host.press(page, m_host.find(page)->elements.back().button);
        EXPECT_EQ(shownPage(), 0);
    }

    RecordingOverlayHost m_host;
    std::unique_ptr<ShareClientWiring> m_wiring;
};

// alice picked on the first page; her exchange is slow, and the player taps
// "login" again and closes that page without picking. Her answer logs her
// in; a refusal of her code opens no page over the one that is open.
TEST_P(SecondLoginPageTest, TheFirstPagesPickStands)
{
    const SecondPage& second = GetParam();
    if (second.refused) {
        m_engine->patient();
        FakeRouteFault refused = held(1);
        refused.status = 400;
        refused.body = R"({"error":"invalid_grant","error_code":21325,"request":"/oauth2/access_token"})";
        m_net.setFault("/oauth2/access_token", refused);
        m_centre->requestAccessToken(m_net.state().issueCode("1001").c_str());
        waitForHeld();
    } else {
        holdAlicesExchange();
    }
    ASSERT_FALSE(HasFatalFailure());
    m_centre->startLogin();
    ASSERT_TRUE(runUntil([this] { return shownPage() != 0; }));
    EXPECT_FALSE(m_engine->idle()) << "alice's exchange was cancelled";
    if (second.closedFirst)
        closePage();
    releaseAll();
    ASSERT_TRUE(runUntil([this] { return m_engine->idle() && CTransSite::registryCount() == 0; }));
    for (int i = 0; i < 3; ++i) {
        PlatformQueue::shared()->pump();
        m_frames.frame();
    }
    EXPECT_EQ(pagesEverShown(), 1);
    if (!second.closedFirst)
        closePage();

    const std::string uid = second.refused ? "" : "1001";
    EXPECT_EQ(m_centre->uid(), uid);
    EXPECT_EQ(WeiboDataFile::load(m_frames.writable() + WeiboCenter::kDataFile).uid, uid) << "weibo.dat";
    EXPECT_EQ(pagesEverShown(), 1);
}

const SecondPage kSecondPages[] = {
    {"ClosedBeforeTheAnswer", true, false},
    {"ClosedAfterTheAnswer", false, false},
    {"RefusedWhileOpen", false, true},
};

INSTANTIATE_TEST_SUITE_P(Pages, SecondLoginPageTest, ::testing::ValuesIn(kSecondPages),
                         [](const ::testing::TestParamInfo<SecondPage>& info) { return std::string(info.param.name); });

} // namespace
