// The real application over the generated resources, played through its
// screens: every request of a screen reaches the game's own service, so no
// logging fallback speaks during the tour.
#include "../ScreenTestBase.h"

#include "app/AppDelegate.h"
#include "dialogs/LifeRequestDlg.h"
#include "levelsel/LevelInfoDlg.h"
#include "levelsel/LevelSel.h"
#include "menu/GetStoneDlg.h"
#include "platform/BridgeFunctions.h"
#include "save/LevelData.h"
#include "save/UsersData.h"
#include "shop/ShopDlg.h"
#include "weibo/FriendHonorDlg.h"
#include "weibo/WeiboCenter.h"
#include "weibo/WeiboTestCaseHelper.h"

#include "base/KSArray.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Words of the fallbacks a screen reaches when no service is installed.
const char* const kFallbackWords[] = {"not built", "not available", ": no service"};

class GameTourTest : public ScreenTest {
protected:
    void TearDown() override
    {
        endDirector();
        app.reset();
        // A failed assertion left the capture running: the report shows.
        if (capturing)
            std::fputs(capturedLog().c_str(), stdout);
        ScreenTest::TearDown();
    }

    void captureLog()
    {
        testing::internal::CaptureStdout();
        capturing = true;
    }
    std::string capturedLog()
    {
        capturing = false;
        return testing::internal::GetCapturedStdout();
    }

    void launch()
    {
        surface.reset(kestrel::KSEGLHeadlessSurface::create(960, 640));
        ASSERT_NE(surface, nullptr) << "no headless EGL context";
        app = std::make_unique<AppDelegate>();
        app->run();
        director = kestrel::KSDirector::sharedDirector();
        model = DataModel::getModel();
    }

    static std::vector<std::string> fallbackLines(const std::string& log)
    {
        std::vector<std::string> found;
        std::istringstream lines(log);
        for (std::string line; std::getline(lines, line);)
            for (const char* words : kFallbackWords)
                if (line.find(words) != std::string::npos)
                    found.push_back(line);
        return found;
    }

    // Children of level selection of that dialog class.
    template <typename Dialog>
    int dialogsShown() const
    {
        int count = 0;
        kestrel::KSObject* item = nullptr;
        KS_ARRAY_FOREACH(model->levelSelect ? model->levelSelect->getChildren() : nullptr, item)
        {
            if (dynamic_cast<Dialog*>(item))
                ++count;
        }
        return count;
    }

    // One tap opens the dialog on level selection, one step closes it.
    template <typename Dialog>
    void openAndClose(const std::string& open, const std::string& close)
    {
        play(open + "\nwait 1\n");
        EXPECT_EQ(dialogsShown<Dialog>(), 1) << "opened by " << open;
        play(close + "\nwait 0.8\n");
        EXPECT_EQ(dialogsShown<Dialog>(), 0) << "closed by " << close;
    }

    std::unique_ptr<AppDelegate> app;
    bool capturing = false;
};

TEST_F(GameTourTest, NoFallbackSpeaksFromLaunchToTheMapAndItsDialogs)
{
    captureLog();
    launch();
    // First start, the comic, the main menu with its news, help and settings.
    play("wait 2.7\nexpect-scene comic\nwait 12\ntap 480 320\nwait 0.5\nexpect-scene main-menu\n"
         "tap 910 590\nwait 0.8\ntap 840 488\nwait 0.5\n"
         "tap 750 117\nwait 0.6\nexpect-scene help\nkey back\nwait 0.6\n"
         "tap 207 117\nwait 0.6\nexpect-scene settings\ntap 668 282\nwait 0.3\nkey back\nwait 0.6\n"
         "expect-scene main-menu\n");
    // Start: the login offer (closed), then level selection.
    play("tap 532 191\nwait 1\ntap 812 513\nwait 3\nexpect-scene level-select\n");
    ASSERT_NE(model->levelSelect, nullptr);
    // Shop, lives, friends ranking, each opened by its tap and closed again.
    openAndClose<ShopDlg>("tap 160 590", "key back");
    openAndClose<LifeRequestDlg>("tap 800 590", "tap 812 510");
    openAndClose<FriendHonorDlg>("tap 262 590", "key back");
    // Level 1's information, its play button, the battle (the lesson
    // skipped, the countdown over) and home through the pause menu.
    play("tap 104 372\nwait 1.5\n");
    EXPECT_EQ(dialogsShown<LevelInfoDlg>(), 1) << "level 1's information";
    play("tap 480 143\nwait 3\nexpect-scene battle\ntap 858 152\nwait 4.5\n");
    ASSERT_NE(model->battleLayer, nullptr);
    EXPECT_EQ(model->currentLevel, 1);
    play("tap 875 602\nwait 0.5\ntap 395 225\nwait 3\nexpect-scene level-select\n");
    EXPECT_EQ(model->battleLayer, nullptr);
    // The login and rating rewards, the theme-award panel and its share.
    UsersData* user = model->usersData;
    LevelSel* screen = model->levelSelect;
    ASSERT_NE(screen, nullptr);
    screen->showRateReward();
    screen->giveLoginReward();
    for (int level = 1; level <= 10; ++level)
        user->levelData(level)->resultBits |= 3;
    model->modalFlag = false;
    screen->showThemeAwards();
    wait(0.5);
    kestrel::KSNode* panel = screen->getChildByTag(LevelSel::kThemeAwardTag);
    ASSERT_NE(panel, nullptr);
    const kestrel::KSPoint share = panel->getChildByTag(LevelSel::kAwardShare)->getPosition();
    player().tap(share.x, share.y);
    wait(0.5);
    // The panel closed, home to the main menu.
    play("tap 828 577\nwait 0.5\nkey back\nwait 1.5\nexpect-scene main-menu\n");
    const std::string log = capturedLog();
    EXPECT_EQ(fallbackLines(log), std::vector<std::string>{}) << log;
}

TEST_F(GameTourTest, TheApplicationsEndDeletesTheMicroblogCentre)
{
    launch();
    wait(0.5);
    ASSERT_NE(WeiboCenter::shared(), nullptr);
    EXPECT_TRUE(BridgeReceivers::shared().sinaAuthorizeCode) << "the centre takes the authorisation codes";
    const std::weak_ptr<WeiboTestCaseHelper> library = WeiboTestCaseHelper::shared();
    endDirector();
    app.reset();
    EXPECT_FALSE(BridgeReceivers::shared().sinaAuthorizeCode) << "the centre's destructor ran";
    EXPECT_TRUE(library.expired()) << "the microblog library and its worker thread ended with the application";
    std::ifstream data(dataFile(WeiboCenter::kDataFile), std::ios::binary);
    EXPECT_TRUE(data.good()) << "and saved its data";
}

} // namespace
