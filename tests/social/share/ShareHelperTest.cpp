#include "ShareFixture.h"

#include "weibo/ShareHelper.h"
#include "weibo/ShareModel.h"

#include "platform/BridgeFunctions.h"
#include "platform/LocalSharingLibrary.h"

class ShareHelperTest : public ShareTest {
protected:
    void SetUp() override
    {
        ShareTest::SetUp();
        writeFile(dataFile("game.jpg"), std::string("\xFF\xD8 picture \0 bytes", 18));
        helper = std::make_unique<ShareHelper>(&library);
        BridgeReceivers::shared().shareToWeibo = [this](int kind) { helper->postWeibo(kind); };
    }
    void TearDown() override
    {
        BridgeReceivers::shared().shareToWeibo = nullptr;
        ShareModel::purge();
        helper.reset();
        ShareTest::TearDown();
    }

    LocalSharingLibrary library;
    std::unique_ptr<ShareHelper> helper;
};

TEST_F(ShareHelperTest, TextsByKind)
{
    EXPECT_EQ(ShareHelper::sendText(1), "#Vantorel2#我上榜啦！");
    EXPECT_EQ(ShareHelper::sendText(3), "#Vantorel2#这一关怎么拿到所有奖杯？");
    EXPECT_EQ(ShareHelper::sendText(9), "#Vantorel2#");
    EXPECT_EQ(ShareHelper::sendText(-1), "#Vantorel2#");
}

TEST_F(ShareHelperTest, WithTheProgramInstalledEachKindIsOneMessage)
{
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
    PlatformQueue::shared()->pump();
    EXPECT_TRUE(host.shownViews().empty());
    EXPECT_TRUE(net.requests().empty());
}

TEST_F(ShareHelperTest, WithoutTheProgramASavedLoginGoesStraightToTheComposeScreen)
{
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
    shareToWeibo(2);
    EXPECT_EQ(ShareModel::getModel()->composeScreen(), nullptr);
    ASSERT_TRUE(waitFor([&] { return shown("weblogin") != 0; }));
    host.press(shown("weblogin"), 0);
    ASSERT_TRUE(waitFor([&] { return shown("compose") != 0; }));
    ComposeScreen* screen = ShareModel::getModel()->composeScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->text(), ShareHelper::sendText(2));
    EXPECT_EQ(screen->userNick(), "小明");

    host.press(screen->handle(), ComposeScreen::kButtonSend);
    ASSERT_TRUE(waitFor([&] { return alertText() == "Send success"; }));
    ASSERT_EQ(net.state().posts().size(), 1u);
    EXPECT_EQ(net.state().posts()[0].text, ShareHelper::sendText(2));
    EXPECT_EQ(net.state().posts()[0].picture, readFile(dataFile("game.jpg")));
}

TEST_F(ShareHelperTest, AFailedLoginEndsTheShareWithAnAlert)
{
    FakeRouteFault refused;
    refused.status = 400;
    refused.body = R"({"error":"invalid_client","error_code":21324})";
    net.setFault("/oauth2/access_token", refused);
    shareToWeibo(3);
    ASSERT_TRUE(waitFor([&] { return shown("weblogin") != 0; }));
    host.press(shown("weblogin"), 0);
    ASSERT_TRUE(waitFor([&] { return alertText() == "Login fail"; }));
    EXPECT_EQ(ShareModel::getModel()->composeScreen(), nullptr);
}

TEST_F(ShareHelperTest, TheLoginBridgeHandsTheCodeToTheCentreEvenOverASavedLogin)
{
    saveLogin();
    std::vector<std::string> codes;
    BridgeReceivers::shared().sinaAuthorizeCode = [&codes](const std::string& code) { codes.push_back(code); };
    helper->startSinaLogin();
    ASSERT_TRUE(waitFor([&] { return shown("weblogin") != 0; }));
    host.press(shown("weblogin"), 0);
    ASSERT_TRUE(waitFor([&] { return !codes.empty(); }));
    BridgeReceivers::shared().sinaAuthorizeCode = nullptr;
    EXPECT_FALSE(codes[0].empty());
    EXPECT_EQ(net.state().redeemCode(codes[0]), "1001") << "the code is left for the centre to exchange";
    EXPECT_TRUE(net.requestsTo("/oauth2/access_token").empty());
}
