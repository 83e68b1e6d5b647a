/*
 * Tests the main menu. It covers the first-start comic and its music, the start button's tolerance
 * of a small drag and its route through the loading screen, and the one-time login offer. It also
 * covers the interstitial flag set by visiting help, the news popup with its picture download and
 * six-hour refresh, and the one-time login reward. showMenu starts the screens, sets whether this
 * is the first start, shows the main scene and takes its first child as the MainScene. TearDown
 * clears the static login-offer builder and the news clock before the base teardown, because both
 * are static and would otherwise carry into the next test.
 */
#include "MenuFixture.h"

#include "menu/GetStoneDlg.h"
#include "menu/MainScene.h"
#include "screens/Loading.h"

#include "base/KSArray.h"
#include "nodes/KSLayerColor.h"
#include "nodes/KSMenu.h"
#include "nodes/KSMenuItem.h"
#include "platform/KSImage.h"
#include "sprites/KSSprite.h"

using namespace kestrel;

namespace {

class MainSceneTest : public MenuTest {
protected:
    void TearDown() override
    {
        MainScene::setLoginOfferBuilder(nullptr);
        // Forgets the last refresh time, so the first news opening in each test counts as the
        // run's first.
        MainScene::resetNewsClock();
        MenuTest::TearDown();
    }

    MainScene* showMenu(bool firstStart)
    {
        startScreens();
        user()->openFirstTime = firstStart;
        show(MainScene::scene());
        return dynamic_cast<MainScene*>(director->getRunningScene()->getChildren()->objectAtIndex(0));
    }

    // Path of the news picture that the menu looks for and downloads into.
    std::string newsFile() const { return dataFile("2kq2x_CN.jpg"); }
    KSNode* news(MainScene* menu) const { return menu->getChildByTag(MainScene::kNewsTag); }
    // The picture's button on the news board; null without one.
    KSMenuItem* newsPicture(MainScene* menu) const
    {
        KSNode* dim = news(menu);
        KSObject* child = nullptr;
        // Searches two levels below the news node, its children and then their children, for a
        // node tagged kNewsPictureTag.
        KS_ARRAY_FOREACH(dim ? dim->getChildren() : nullptr, child)
        {
            KSObject* inner = nullptr;
            KS_ARRAY_FOREACH(static_cast<KSNode*>(child)->getChildren(), inner)
            {
                KSNode* picture = static_cast<KSNode*>(inner)->getChildByTag(MainScene::kNewsPictureTag);
                if (picture)
                    return dynamic_cast<KSMenuItem*>(picture);
            }
        }
        return nullptr;
    }
    // A decodable news picture in the writable folder.
    void writeNewsPicture() const
    {
        // 200 x 120 RGBA pixels, all bytes 200, give a file that decodes when the menu loads it.
        std::vector<unsigned char> pixels(200 * 120 * 4, 200);
        KSImage* image = new KSImage();
        ASSERT_TRUE(image->initWithImageData(pixels.data(), static_cast<long>(pixels.size()), kFmtRawData, 200, 120));
        ASSERT_TRUE(image->saveToFile(newsFile().c_str()));
        image->release();
    }
};

TEST_F(MainSceneTest, ComicWaitsForItsLastPanelThenNeverShowsAgain)
{
    // firstStart true makes the menu play the comic instead of going straight to the main menu.
    MainScene* menu = showMenu(true);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(sceneName(), "comic");
    ASSERT_FALSE(sound.music.empty());
    EXPECT_EQ(sound.music.back(), "Music/Items/donghua.mp3");
    // At 11.6 s the last panel has not finished, so a tap keeps the comic up and openFirstTime
    // set; 0.3 s more completes it.
    wait(11.6);
    player().tap(480, 320);
    EXPECT_EQ(sceneName(), "comic");
    EXPECT_TRUE(user()->openFirstTime);
    wait(0.3);
    EXPECT_TRUE(menu->isComicDone());
    // Cues 2..6 played their sounds in order after the opening one.
    const std::vector<std::string> cues(sound.effects.end() - 6, sound.effects.end());
    EXPECT_EQ(cues, (std::vector<std::string>{"Music/Items/MapStep1.mp3", "Music/Items/MapStep2.mp3",
                                              "Music/Items/MapStep3.mp3", "Music/Items/parvel13.mp3",
                                              "Music/Items/MapStep4.mp3", "Music/Items/MapStep5.mp3"}));
    // Only a tap after the comic is done leaves it: comic music stops, BGMusic starts, and
    // openFirstTime false is saved.
    player().tap(480, 320);
    EXPECT_EQ(sceneName(), "main-menu");
    EXPECT_GE(sound.musicStops, 1);
    EXPECT_EQ(sound.music.back(), "Music/Main/BGMusic.mp3");
    EXPECT_FALSE(reloadedUser()->openFirstTime);
}

TEST_F(MainSceneTest, StartButtonSurvivesASidewaysDragAndGoesToLevelSelection)
{
    MainScene* menu = showMenu(false);
    EXPECT_EQ(sceneName(), "main-menu");
    // showLogin true marks the login offer as already made, so this press goes on past it;
    // interstitialDue shows that entering clears the flag.
    user()->showLogin = true;
    model->interstitialDue = true;
    player().press(532, 191);
    player().moveTo(540, 191);
    // The 2-D projection's inverse leaves the 8-point move a hair short,
    // which the whole-point count cuts to 7.
    EXPECT_EQ(menu->getDragX(), -7);
    // A release over the button after the small drag still activates it.
    player().release(540, 191);
    EXPECT_FALSE(model->interstitialDue);
    auto* hub = dynamic_cast<Loading*>(director->getRunningScene()->getChildren()->objectAtIndex(0));
    ASSERT_NE(hub, nullptr);
    // The loading screen receives target type 8, and 0.2 s later it has moved on to level
    // selection.
    EXPECT_EQ(hub->getTargetType(), 8);
    wait(0.2);
    EXPECT_EQ(sceneName(), "level-select");
}

TEST_F(MainSceneTest, FirstPressOffersTheLoginOnceWhenNotLoggedIn)
{
    // The variable is static, so the lambda can record the node it builds without capturing
    // anything.
    static KSNode* offered = nullptr;
    MainScene::setLoginOfferBuilder([]() -> KSNode* {
        offered = KSNode::create();
        return offered;
    });
    MainScene* menu = showMenu(false);
    // The first press shows the offer on the menu at z 1111 and stays on the main menu.
    player().tap(532, 191);
    EXPECT_EQ(sceneName(), "main-menu");
    ASSERT_NE(offered, nullptr);
    EXPECT_EQ(offered->getParent(), menu);
    EXPECT_EQ(offered->getZOrder(), 1111);
    // Accepts showLogin on either the saved user or the live one.
    EXPECT_TRUE(reloadedUser()->showLogin || user()->showLogin);
    offered->removeFromParentAndCleanup(true);
    offered = nullptr;
    // Once the offer has been made, the next press builds nothing and goes to loading.
    player().tap(532, 191);
    EXPECT_EQ(offered, nullptr);
    EXPECT_EQ(sceneName(), "loading");
}

TEST_F(MainSceneTest, HelpSetsTheInterstitialWhichTheNextEntryRequests)
{
    showMenu(false);
    EXPECT_TRUE(bridge.ads.empty());
    // Visiting help sets interstitialDue, and re-entering the main menu requests exactly one
    // main-menu interstitial.
    play("tap 750 117\nwait 0.5\nexpect-scene help\ntap 865 526\nwait 0.5\nexpect-scene main-menu\n");
    EXPECT_TRUE(model->interstitialDue);
    ASSERT_EQ(bridge.ads.size(), 1u);
    EXPECT_EQ(bridge.ads[0], PlatformBridge::kAdMainMenu);
}

TEST_F(MainSceneTest, NewsPopupWithoutPictureShowsItsFrameAndFetchesOnce)
{
    MainScene* menu = showMenu(false);
    // (910, 590) opens the news. With no picture on disk it starts one download and shows only the
    // background and the close menu.
    player().tap(910, 590);
    ASSERT_NE(news(menu), nullptr);
    EXPECT_TRUE(model->modalFlag);
    ASSERT_EQ(bridge.downloads.size(), 1u);
    // The URL is built from the contentServer loaded in MenuTest::SetUp.
    EXPECT_EQ(bridge.downloads[0].first, "https://content.example/ios/jumpic/2kq2x_CN.jpg");
    EXPECT_EQ(bridge.downloads[0].second, newsFile());
    // Background and the close menu only.
    EXPECT_EQ(news(menu)->getChildren()->count(), 2u);
    // (840, 488) closes the news and clears the modal flag.
    player().tap(840, 488);
    EXPECT_EQ(news(menu), nullptr);
    EXPECT_FALSE(model->modalFlag);
    // While the picture is missing, every opening fetches it again.
    player().tap(910, 590);
    EXPECT_EQ(bridge.downloads.size(), 2u) << "missing picture is fetched again";
}

TEST_F(MainSceneTest, NewsPictureShowsLeadsToItsPageAndIsRefreshedAfterSixHours)
{
    writeNewsPicture();
    MainScene* menu = showMenu(false);
    player().tap(910, 590);
    ASSERT_NE(news(menu), nullptr);
    EXPECT_NE(newsPicture(menu), nullptr);
    EXPECT_EQ(bridge.downloads.size(), 1u) << "first opening of the run refreshes it";
    player().tap(840, 488);
    // At exactly six hours after kStart the picture still counts as fresh, and one second later it
    // is stale, so the six-hour boundary is kept, not refetched.
    setNow(kStart + 6 * 3600);
    player().tap(910, 590);
    EXPECT_EQ(bridge.downloads.size(), 1u) << "within six hours the picture is kept";
    player().tap(840, 488);
    setNow(kStart + 6 * 3600 + 1);
    player().tap(910, 590);
    EXPECT_EQ(bridge.downloads.size(), 2u) << "older than six hours: fetched again";
    ASSERT_NE(newsPicture(menu), nullptr);
    // Activating the picture opens its page, closes the news and clears the modal flag.
    newsPicture(menu)->activate();
    ASSERT_EQ(bridge.opened.size(), 1u);
    EXPECT_EQ(bridge.opened[0], "https://content.example/ios/jump/2kq_CN.html");
    EXPECT_EQ(news(menu), nullptr);
    EXPECT_FALSE(model->modalFlag);
}

TEST_F(MainSceneTest, WithoutAContentServerTheNewsPictureDoesNothing)
{
    // With an empty contentServer there is no download, and the picture's button opens nothing and
    // leaves the news open.
    kestrel::KSSettings::shared()->loadText(R"({"contentServer": ""})");
    writeNewsPicture();
    MainScene* menu = showMenu(false);
    player().tap(910, 590);
    ASSERT_NE(newsPicture(menu), nullptr);
    EXPECT_TRUE(bridge.downloads.empty());
    newsPicture(menu)->activate();
    EXPECT_TRUE(bridge.opened.empty());
    EXPECT_NE(news(menu), nullptr) << "the news stays open";
}

TEST_F(MainSceneTest, DamagedNewsPictureIsDroppedNotShown)
{
    // A file that does not decode is deleted rather than shown, the news keeps only its two base
    // children, and one download is started.
    writeFile(newsFile(), "<html>not a picture</html>");
    MainScene* menu = showMenu(false);
    player().tap(910, 590);
    ASSERT_NE(news(menu), nullptr);
    EXPECT_EQ(news(menu)->getChildren()->count(), 2u);
    EXPECT_FALSE(std::ifstream(newsFile()).good());
    EXPECT_EQ(bridge.downloads.size(), 1u);
}

TEST_F(MainSceneTest, LoginRewardIsGivenOnce)
{
    MainScene* menu = showMenu(false);
    const int gems = user()->getDiamond();
    // The second call pays nothing: 200 gems in total, hadLogin and the balance saved, and one
    // dialog opened.
    MainScene::giveLoginReward(menu);
    MainScene::giveLoginReward(menu);
    EXPECT_EQ(user()->getDiamond(), gems + 200);
    EXPECT_TRUE(user()->hadLogin);
    EXPECT_EQ(reloadedUser()->getDiamond(), gems + 200);
    EXPECT_EQ(CommonDlg::openDialogCount(), 1);
}

} // namespace
