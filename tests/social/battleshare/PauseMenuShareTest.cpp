/*
 * Runs the pause menu's share action from end to end against a local fake network: the login page,
 * the compose screen, and a post uploaded with the battle screenshot. It also checks that a
 * refused token holds the login page back until the battle scene is left. The fixture registers
 * the game's services, settings that point every request at the fake network, user defaults, an
 * in-memory login store and the share bridges, then starts a battle and an overlay host that draws
 * its views. Tests move the flow on by pumping frames and the platform queue in waitFor, and by
 * tapping buttons with real touches on the GL view. TearDown clears the shared registrations,
 * purging the share helper before the overlay host goes.
 */
#include "../../game/battleflow/FlowFixture.h"
#include "../share/MemoryLoginStore.h"

#include "FakeNetwork.h"

#include "app/AppBattleServices.h"
#include "model/MonsterList.h"
#include "weibo/AppUserDefaults.h"
#include "weibo/ComposeScreen.h"
#include "weibo/CookieStore.h"
#include "weibo/ShareHelper.h"
#include "weibo/ShareModel.h"
#include "weibo/WeiboCenter.h"
#include "weibo/WeiboTestCaseHelper.h"
#include "weibo/WebLoginView.h"

#include "nodes/KSMenu.h"
#include "nodes/KSScene.h"
#include "support/KSAppFolders.h"
#include "platform/BridgeFunctions.h"
#include "platform/FilePlatformSettings.h"
#include "platform/KSScreenshot.h"
#include "platform/NodeOverlayHost.h"
#include "platform/OverlayLayer.h"
#include "platform/PlatformQueue.h"

#include <chrono>
#include <thread>

using namespace kestrel;

namespace {

// A battle of the game's own services, the share bridges, the overlay host
// that draws, and the fake network.
class PauseMenuShareTest : public FlowTest {
protected:
    void SetUp() override
    {
        FlowTest::SetUp();
        BattleServices::setShared(&appServices);
        // Two network users: the one who logs in, and the account named as followAccount.
        net.state().addUser("1001", "小明");
        net.state().addUser("1009", "Vantorel");
        // Port 0 lets the server take a free port; baseUrl then reports the actual address.
        ASSERT_TRUE(net.start("127.0.0.1", 0));
        const std::string base = net.baseUrl();
        // Every request in the test, the login redirect included, goes to the fake network's base
        // address.
        settings = std::make_unique<FilePlatformSettings>(
            R"({"microblog": {"apiBase": ")" + base + R"(", "appKey": "2804633101",
                "appSecret": "7cf7857a58b06d7bfa6247fb4d88129f", "redirect": ")" + base +
            R"(/sina2/callback", "followAccount": "Vantorel", "timeoutMs": 5000}})");
        PlatformSettings::setShared(settings.get());
        defaults = std::make_unique<AppUserDefaults>(dataFile("user_defaults.json"));
        AppUserDefaults::setShared(defaults.get());
        SinaLoginStore::setShared(&store);
        // Clears cookies so no login from an earlier test carries over.
        CookieStore::shared()->deleteAll();
        ShareHelper::installBridges();

        startPauseMenuBattle();
        // If the battle could not start, no overlay host is created.
        if (HasFatalFailure())
            return;
        overlays = std::make_unique<NodeOverlayHost>();
        OverlayHost::setShared(overlays.get());
    }

    void TearDown() override
    {
        // The helper's login client ends its request threads while the overlay host is still up.
        ShareHelper::purge();
        ShareModel::purge();
        // The overlay host is unregistered before it is destroyed, so the shared pointer never
        // dangles.
        OverlayHost::setShared(nullptr);
        overlays.reset();
        // Clears the receivers that installBridges set, ready for the next test.
        BridgeReceivers::shared().shareToWeibo = nullptr;
        BridgeReceivers::shared().loginWeibo = nullptr;
        BridgeReceivers::shared().startSinaLogin = nullptr;
        SinaLoginStore::setShared(nullptr);
        AppUserDefaults::setShared(nullptr);
        PlatformSettings::setShared(nullptr);
        net.stop();
        FlowTest::TearDown();
    }

    // Frames and platform-queue pumps until done() holds; false after 15 s.
    bool waitFor(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (std::chrono::steady_clock::now() < end) {
            frame();
            // Work posted to the platform queue runs only when it is pumped, so it is pumped on
            // every frame.
            PlatformQueue::shared()->pump();
            if (done())
                return true;
            // A short sleep gives the network threads time between pumps.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    // Returns the handle of the first shown view of that kind; the tests read 0 as none shown.
    int shown(const std::string& kind) const
    {
        for (int handle : overlays->shownHandles())
            if (overlays->find(handle)->kind == kind)
                return handle;
        return 0;
    }

    // A player's tap on button `index` of a drawn view.
    void tapButton(int handle, int index)
    {
        OverlayLayer* layer = overlays->layerOf(handle);
        ASSERT_NE(layer, nullptr);
        const KSPoint point = layer->buttonCentre(index);
        auto* view = dynamic_cast<KSEGLView*>(director->getOpenGLView());
        const int64_t id = 1;
        const float x = point.x;
        // Touch y counts from the top, so the layer's point is flipped against a surface 640 units
        // high.
        const float y = 640.0f - point.y;
        // A begin and an end at the same point make a tap.
        view->handleSurfaceTouches(kKSTouchPhaseBegan, 1, &id, &x, &y);
        view->handleSurfaceTouches(kKSTouchPhaseEnded, 1, &id, &x, &y);
    }

    // Searches the panel's KSMenu children for the item tagged kShare, or returns nullptr when
    // there is none.
    static KSNode* shareButton(GameMenu* menu)
    {
        KSObject* item = nullptr;
        KS_ARRAY_FOREACH(menu->getPanel()->getChildren(), item)
        {
            if (auto* buttons = dynamic_cast<KSMenu*>(item))
                if (KSNode* found = buttons->getChildByTag(GameMenu::kShare))
                    return found;
        }
        return nullptr;
    }

    AppBattleServices appServices;
    FakeNetwork net;
    std::unique_ptr<FilePlatformSettings> settings;
    std::unique_ptr<AppUserDefaults> defaults;
    std::unique_ptr<NodeOverlayHost> overlays;
    MemoryLoginStore store;
};

TEST_F(PauseMenuShareTest, ShareGoesThroughTheLoginPageAndTheComposeScreenToAPostWithTheScreenshot)
{
    model->modalFlag = true;
    GameMenu* menu = GameMenu::showOn(scene);
    ASSERT_NE(menu, nullptr);
    // Pauses the scheduler's timers, as in a paused battle.
    director->getScheduler()->m_bPauseTimers = 1;
    frame();
    press(shareButton(menu));

    // The share action saved a screenshot of the game; a JPEG starts with the bytes FF D8.
    const std::string picture = readFile(dataFile("game.jpg"));
    ASSERT_GT(picture.size(), 100u);
    EXPECT_EQ(picture.substr(0, 2), "\xFF\xD8");

    // The network's login page, drawn over the paused battle, once loaded.
    ASSERT_TRUE(waitFor([&] {
        const int page = shown("weblogin");
        return page && !WebLoginView::showsLoadingNote(*overlays->find(page));
    }));
    // Once the page has loaded, its first button shows the fake user's nickname.
    ASSERT_EQ(overlays->find(shown("weblogin"))->buttons[0], "登录: 小明");
    // Pictures for a look, left in the test's build folder, once the page
    // has slid in.
    for (double slid = 0; slid < OverlayLayer::kSlideSeconds + 0.05; slid += 1.0 / 60)
        frame();
    // Saved only after frames covering kSlideSeconds plus 50 ms, so the page has finished sliding
    // in.
    KSScreenshot::saveSurfaceToPNG(*surface, "share-login.png");
    tapButton(shown("weblogin"), 0);

    // The compose screen with the pause menu's text and the new login.
    ASSERT_TRUE(waitFor([&] { return shown("compose") != 0; }));
    ComposeScreen* compose = ShareModel::getModel()->composeScreen();
    ASSERT_NE(compose, nullptr);
    // The text is the pause menu's share text; the nickname comes from the login just made.
    EXPECT_EQ(compose->text(), "#Vantorel2#这一关怎么拿到所有奖杯？");
    EXPECT_EQ(compose->userNick(), "小明");
    frame();
    KSScreenshot::saveSurfaceToPNG(*surface, "share-compose.png");
    tapButton(shown("compose"), ComposeScreen::kButtonSend);

    ASSERT_TRUE(waitFor([&] { return shown("alert") != 0; }));
    EXPECT_EQ(overlays->find(shown("alert"))->message, "Send success");
    // One post by the logged-in user's uid, with the same text and the same picture bytes, sent by
    // a single upload request.
    ASSERT_EQ(net.state().posts().size(), 1u);
    EXPECT_EQ(net.state().posts()[0].uid, "1001");
    EXPECT_EQ(net.state().posts()[0].text, "#Vantorel2#这一关怎么拿到所有奖杯？");
    EXPECT_EQ(net.state().posts()[0].picture, picture);
    ASSERT_EQ(net.requestsTo("/2/statuses/upload.json").size(), 1u);

    // Closing the alert also closes the compose screen and every overlay, while the pause menu
    // stays.
    tapButton(shown("alert"), 0);
    EXPECT_EQ(shown("compose"), 0);
    EXPECT_FALSE(overlays->isShowing());
    EXPECT_EQ(scene->getChildByTag(GameMenu::kSceneTag), menu) << "the pause menu is still there";
}

TEST_F(PauseMenuShareTest, ARefusedTokenOpensTheLoginPageOnlyOnceTheBattleIsLeft)
{
    // Saved login data whose token the fake network refuses.
    writeFile(KSAppFolders::writableFolder() + WeiboCenter::kDataFile, R"({"myuid":"1001","token":"refused"})");
    auto* centre = new WeiboCenter(KSAppFolders::writableFolder());
    ASSERT_EQ(centre->getLoginState(0), 0);
    // The status upload at a battle's end meets an expired game token; the
    // new authentication finds the network refusing the access token.
    centre->onUploadStatusReply(R"({"error_code":2})");
    EXPECT_EQ(centre->getLoginState(1), 2);
    centre->onAuthReply(R"({"error_code":3})");
    EXPECT_EQ(centre->getLoginState(1), 1);
    // Five seconds of battle pass while the login page is held back.
    play(5.0);
    EXPECT_EQ(shown("weblogin"), 0) << "no login page over a battle";
    EXPECT_TRUE(centre->loginPageWaiting());

    // Leaving the battle scene lets the waiting login page appear.
    director->replaceScene(KSScene::create());
    EXPECT_TRUE(waitFor([&] { return shown("weblogin") != 0; }));
    EXPECT_FALSE(centre->loginPageWaiting());
    // Releases the centre and destroys the shared test helper so later tests do not see them.
    centre->release();
    WeiboTestCaseHelper::destroyShared();
}

} // namespace
