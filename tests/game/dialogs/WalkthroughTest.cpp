// Walk-throughs of the dialogs played as the player taps, with pictures
// written beside the test and probed at a few points.
#include "DialogsFixture.h"

#include "dialogs/LevelMissionDlg.h"
#include "dialogs/LifeRequestDlg.h"
#include "dialogs/RouletteDlg.h"
#include "dialogs/StoneToPropDlg.h"

#include <cstdio>

using namespace kestrel;

namespace {

// A plain DialogsTest; each test plays a script of taps and then checks the saved user state.
class WalkthroughTest : public DialogsTest {};

TEST_F(WalkthroughTest, BattleMissionPanelAndBack)
{
    ASSERT_NE(startBattle(3), nullptr);
    playScript("mission_panel.script");
    // After the script no dialog is left open and the timers run again.
    EXPECT_EQ(CommonDlg::topDialog(), nullptr);
    EXPECT_FALSE(director->getScheduler()->m_bPauseTimers);
}

TEST_F(WalkthroughTest, PropWithoutStockBuysSpeedUps)
{
    user->unlockItem(UsersData::kSpeed);
    user->addProp(UsersData::kSpeed, -user->getShootSPCount(), false);
    user->addDiamond(100 - user->getDiamond(), false);
    ASSERT_NE(startBattle(3), nullptr);
    playScript("stone_to_prop.script");
    // 100 - 80 = 20 gems for two speed-ups, 10 each.
    EXPECT_EQ(user->getDiamond(), 80);
    EXPECT_EQ(user->getShootSPCount(), 2);
}

TEST_F(WalkthroughTest, NoStarsNoticeThenBuyAStar)
{
    // 60 - 10 = 50 gems are spent on the single life star checked at the end.
    user->addDiamond(60 - user->getDiamond(), false);
    setStarSeconds(1600);
    LevelSel* screen = enter();
    ASSERT_NE(screen, nullptr);
    const KSPoint stage = screen->getStagePosition(1);
    char at[32];
    // The tap lands 20 points below the stage's position, in the form "x y".
    std::snprintf(at, sizeof at, "%d %d", static_cast<int>(stage.x), static_cast<int>(stage.y) - 20);
    std::ifstream in(std::string(DIALOG_SCRIPTS) + "/life_stars.script");
    std::stringstream text;
    text << in.rdbuf();
    std::string script = text.str();
    // The first five-letter "STAGE" in the script is replaced with that tap point.
    script.replace(script.find("STAGE"), 5, at);
    play(script);
    EXPECT_EQ(user->getDiamond(), 10);
    EXPECT_EQ(user->getLifeStars(), 1);
}

TEST_F(WalkthroughTest, WheelFreeSpin)
{
    OnlineConfig::shared()->setValue("RouletteOpen", "1");
    user->unlockItem(UsersData::kSlow);
    openLevels(30);
    ASSERT_NE(enter(), nullptr);
    // Draw 800 lies between 729 and 999, the draws for prizes 6 and 7 in the draw table test.
    random.values.push_back(800);
    playScript("wheel.script");
    // The test expects one slow bomb plus the three the prize adds.
    EXPECT_EQ(user->getSlowBBCount(), 1 + 3);
}

} // namespace
