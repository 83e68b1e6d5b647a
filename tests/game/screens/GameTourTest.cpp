// The real application over the generated resources, played through its
// screens: every request of a screen reaches the game's own service, so no
// logging fallback speaks during the tour.
#include "../ScreenTestBase.h"

#include "app/AppDelegate.h"
#include "levelsel/LevelSel.h"
#include "menu/GetStoneDlg.h"
#include "platform/BridgeFunctions.h"
#include "save/LevelData.h"
#include "save/UsersData.h"
#include "weibo/WeiboCenter.h"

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
        ScreenTest::TearDown();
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

    std::unique_ptr<AppDelegate> app;
};

TEST_F(GameTourTest, NoFallbackSpeaksFromLaunchToTheMapAndItsDialogs)
{
    testing::internal::CaptureStdout();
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
    // Shop, lives, friends ranking, level information, each closed again.
    play("tap 160 590\nwait 1\nkey back\nwait 0.8\n"
         "tap 800 590\nwait 1\ntap 812 510\nwait 0.8\n"
         "tap 262 590\nwait 1\nkey back\nwait 0.8\n"
         "tap 104 372\nwait 1.5\nkey back\nwait 0.8\n");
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
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(fallbackLines(log), std::vector<std::string>{}) << log;
}

TEST_F(GameTourTest, TheApplicationsEndDeletesTheMicroblogCentre)
{
    launch();
    wait(0.5);
    ASSERT_NE(WeiboCenter::shared(), nullptr);
    EXPECT_TRUE(BridgeReceivers::shared().sinaAuthorizeCode) << "the centre takes the authorisation codes";
    endDirector();
    app.reset();
    EXPECT_FALSE(BridgeReceivers::shared().sinaAuthorizeCode) << "the centre's destructor ran";
    std::ifstream data(dataFile(WeiboCenter::kDataFile), std::ios::binary);
    EXPECT_TRUE(data.good()) << "and saved its data";
}

} // namespace
