/*
 * Tests ShareHelper, which turns a share kind into a text and sends it with the game picture,
 * either through the local sharing library or through the web login and compose screen. The
 * fixture writes the picture, builds a helper over the library and routes the shareToWeibo bridge
 * to postWeibo, so each test calls shareToWeibo(kind) as the game would. Whether the program is
 * installed, whether a login is saved and what faults the fake network returns choose the path.
 * Tests then watch overlay views, network requests, the library's sent messages and the shared
 * ShareModel.
 */
#include "ShareFixture.h"

#include "app/AppSocial.h"
#include "weibo/ShareHelper.h"
#include "weibo/ShareModel.h"
#include "weibo/WeiboCenter.h"
#include "weibo/WeiboTestCaseHelper.h"

#include "platform/AppController.h"

#include <filesystem>

#include "platform/BridgeFunctions.h"
#include "platform/LocalSharingLibrary.h"

class ShareHelperTest : public ShareTest {
protected:
    void SetUp() override
    {
        ShareTest::SetUp();
        // The explicit length of 18 keeps the embedded NUL and the bytes after it, where the plain
        // char-pointer constructor would stop; later checks compare these exact bytes.
        writeFile(dataFile("game.jpg"), std::string("\xFF\xD8 picture \0 bytes", 18));
        helper = std::make_unique<ShareHelper>(&library);
        // The lambda captures this and uses helper, so the bridge has to be cleared in TearDown
        // before the helper and fixture go away.
        BridgeReceivers::shared().shareToWeibo = [this](int kind) { helper->postWeibo(kind); };
    }
    void TearDown() override
    {
        // Cleared before the helper is reset so that no bridge call can reach a dropped helper.
        BridgeReceivers::shared().shareToWeibo = nullptr;
        // ShareModel is reached through static calls, so it is purged here to keep one test's
        // compose screen from being seen by the next.
        ShareModel::purge();
        helper.reset();
        ShareTest::TearDown();
    }

    LocalSharingLibrary library;
    std::unique_ptr<ShareHelper> helper;
};

TEST_F(ShareHelperTest, TextsByKind)
{
    // Kinds 1 and 3 add their own line after the tag; kinds with no line of their own, such as 9
    // or -1, get the tag alone.
    EXPECT_EQ(ShareHelper::sendText(1), "#Vantorel2#我上榜啦！");
    EXPECT_EQ(ShareHelper::sendText(3), "#Vantorel2#这一关怎么拿到所有奖杯？");
    EXPECT_EQ(ShareHelper::sendText(9), "#Vantorel2#");
    EXPECT_EQ(ShareHelper::sendText(-1), "#Vantorel2#");
}

TEST_F(ShareHelperTest, WithTheProgramInstalledEachKindIsOneMessage)
{
    // With appInstalled set, each share goes to the local library instead of the web, so the count
    // of sent messages grows by one per kind.
    settings->loadText(R"({"microblog": {"appInstalled": true}})");
    for (int kind = 1; kind <= 5; ++kind) {
        SCOPED_TRACE(kind);
        shareToWeibo(kind);
        ASSERT_EQ(library.sentMessages().size(), static_cast<size_t>(kind));
        EXPECT_EQ(library.sentMessages().back().text, ShareHelper::sendText(kind));
        EXPECT_EQ(library.sentMessages().back().image, readFile(dataFile("game.jpg")));
    }
    EXPECT_TRUE(library.debugMode());
    EXPECT_EQ(library.appKey(), "2804633101");
    // Pumping the platform queue runs any deferred work, so an overlay or request queued after the
    // sends would show up in the checks below.
    PlatformQueue::shared()->pump();
    EXPECT_TRUE(host.shownViews().empty());
    EXPECT_TRUE(net.requests().empty());
}

TEST_F(ShareHelperTest, WithoutTheProgramASavedLoginGoesStraightToTheComposeScreen)
{
    // A saved login lets the helper skip the login page, and without the program nothing goes to
    // the local library.
    saveLogin();
    shareToWeibo(5);
    ComposeScreen* screen = ShareModel::getModel()->composeScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->text(), ShareHelper::sendText(5));
    EXPECT_NE(shown("compose"), 0);
    EXPECT_EQ(shown("weblogin"), 0);
    EXPECT_TRUE(library.sentMessages().empty());
}

TEST_F(ShareHelperTest, WithoutALoginTheLoginPageComesFirst)
{
    // Without a saved login there is no compose screen until the login page has been answered.
    shareToWeibo(2);
    EXPECT_EQ(ShareModel::getModel()->composeScreen(), nullptr);
    ASSERT_TRUE(waitFor([&] { return loadedLoginPage() != 0; }));
    // Button 0 of the login page picks the first fake account, which starts the code exchange.
    host.press(loadedLoginPage(), 0);
    ASSERT_TRUE(waitFor([&] { return shown("compose") != 0; }));
    ComposeScreen* screen = ShareModel::getModel()->composeScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->text(), ShareHelper::sendText(2));
    EXPECT_EQ(screen->userNick(), "小明");

    // The alert text is what the test waits on before it reads the posts the fake network stored.
    host.press(screen->handle(), ComposeScreen::kButtonSend);
    ASSERT_TRUE(waitFor([&] { return alertText() == "Send success"; }));
    ASSERT_EQ(net.state().posts().size(), 1u);
    EXPECT_EQ(net.state().posts()[0].text, ShareHelper::sendText(2));
    EXPECT_EQ(net.state().posts()[0].picture, readFile(dataFile("game.jpg")));
}

TEST_F(ShareHelperTest, AFailedLoginEndsTheShareWithAnAlert)
{
    // The token exchange answers 400, so the login fails after the page and no compose screen is
    // ever made.
    FakeRouteFault refused;
    refused.status = 400;
    refused.body = R"({"error":"invalid_client","error_code":21324})";
    net.setFault("/oauth2/access_token", refused);
    shareToWeibo(3);
    ASSERT_TRUE(waitFor([&] { return loadedLoginPage() != 0; }));
    host.press(loadedLoginPage(), 0);
    ASSERT_TRUE(waitFor([&] { return alertText() == "Login fail"; }));
    EXPECT_EQ(ShareModel::getModel()->composeScreen(), nullptr);
}

TEST_F(ShareHelperTest, TheLoginBridgeHandsTheCodeToTheCentreEvenOverASavedLogin)
{
    saveLogin();
    std::vector<std::string> codes;
    // This receiver takes the code in place of the centre; it is cleared before the checks so
    // later calls do not write into the local vector.
    BridgeReceivers::shared().sinaAuthorizeCode = [&codes](const std::string& code) { codes.push_back(code); };
    helper->startSinaLogin();
    ASSERT_TRUE(waitFor([&] { return loadedLoginPage() != 0; }));
    host.press(loadedLoginPage(), 0);
    ASSERT_TRUE(waitFor([&] { return !codes.empty(); }));
    BridgeReceivers::shared().sinaAuthorizeCode = nullptr;
    EXPECT_FALSE(codes[0].empty());
    // Redeeming the code here still yields the uid, which shows no token request had used it
    // first.
    EXPECT_EQ(net.state().redeemCode(codes[0]), "1001") << "the code is left for the centre to exchange";
    EXPECT_TRUE(net.requestsTo("/oauth2/access_token").empty());
}

TEST_F(ShareHelperTest, WithTheProgramInstalledItAnswersTheLoginThroughTheGamesAddress)
{
    // An account of 1002 ends logged in as 1002, an empty account ends as 1001, and 9999 ends with
    // no login.
    const struct {
        const char* account;
        const char* uid;  // logged in afterwards; "" none
    } cases[] = {{"1002", "1002"}, {"", "1001"}, {"9999", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.account);
        // The fixture's settings with the program installed and logged in to the account.
        const std::string base = net.baseUrl();
        // Settings, app controller, a fresh centre folder and AppSocial are rebuilt each round so
        // one case's login cannot carry into the next.
        settings = std::make_unique<FilePlatformSettings>(
            R"({"microblog": {"apiBase": ")" + base + R"(", "appKey": "2804633101",
                "appSecret": "7cf7857a58b06d7bfa6247fb4d88129f", "redirect": ")" + base +
            R"(/sina2/callback", "timeoutMs": 3000, "appInstalled": true, "appAccount": ")" + c.account + R"("}})");
        PlatformSettings::setShared(settings.get());
        AppController::Services services;
        services.sharing = &library;
        AppController app(services);
        std::filesystem::remove_all(dataFile("centre"));
        std::filesystem::create_directories(dataFile("centre"));
        auto* centre = new WeiboCenter(dataFile("centre") + "/");
        WeiboCenter::setShared(centre);
        AppSocial::install();

        BridgeReceivers::shared().loginWeibo = [this] { helper->weiboLogin(); };
        loginWeibo();
        ASSERT_TRUE(waitFor([&] { return library.openRequests() == 0; }));
        EXPECT_EQ(centre->uid(), c.uid);
        // The expected login state is 0 when a uid is logged in and 1 when none is.
        EXPECT_EQ(centre->getLoginState(0), *c.uid ? 0 : 1);
        EXPECT_EQ(shown("weblogin"), 0) << "the game's own login page stays closed";
        if (*c.uid) {
            // A login through the installed program still makes exactly one token request,
            // carrying the game's client id.
            ASSERT_EQ(net.requestsTo("/oauth2/access_token").size(), 1u);
            const auto fields = net.requestsTo("/oauth2/access_token")[0].params;
            ASSERT_EQ(fields.count("client_id"), 1u);
            EXPECT_EQ(fields.find("client_id")->second, "2804633101");
        }

        // Teardown runs in reverse order of setup and clears the recorded requests, so each case
        // counts its own access_token requests from zero.
        BridgeReceivers::shared().loginWeibo = nullptr;
        AppSocial::uninstall();
        WeiboCenter::setShared(nullptr);
        centre->release();
        WeiboTestCaseHelper::destroyShared();
        net.clearRequests();
    }
}
