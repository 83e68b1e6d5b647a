// The battle's panels drawn from the generated art: a level played to its
// end, the win panel, the pause menu and a popup, each written as a picture
// and checked at a few points.
#include "../ScreenTestBase.h"

#include "battle/AnimeFamily.h"
#include "battle/BattlePopups.h"
#include "battle/GameHUD.h"
#include "battle/GameMenu.h"
#include "battle/GameOver.h"
#include "battle/TutorialLayer.h"
#include "core/KSScheduler.h"

using namespace kestrel;

namespace {

using Rgb = PixelProbe::Rgb;

class BattleScreensTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        startScreens();
    }

    KSScene* startBattle(int level)
    {
        model->setCurrentLevel(level);
        KSScene* battle = TutorialLayer::scene();
        show(battle);
        return battle;
    }

    void expectNear(float x, float y, unsigned rgb, int tolerance = 30)
    {
        const Rgb seen = pixel(x, y);
        EXPECT_TRUE(PixelProbe::near(seen, PixelProbe::fromHex(rgb), tolerance))
            << "at " << x << "," << y << " " << PixelProbe::hex(seen) << " instead of " << std::hex << rgb;
    }

    static bool bluish(const Rgb& c) { return c.b > c.r + 15; }
};

TEST_F(BattleScreensTest, LevelOnePlayedToItsEndShowsTheLosePanel)
{
    KSScene* battle = startBattle(1);
    ASSERT_NE(battle, nullptr);
    // The first level opens with its lesson; the player skips it and builds nothing.
    wait(1.0);
    play("tap 860 152\nwait 1");
    EXPECT_EQ(model->mapStyle, 0);
    int frames = 0;
    while (!battle->getChildByTag(GameOver::kLoseTag) && !battle->getChildByTag(GameOver::kWinTag) && frames < 2000) {
        director->getScheduler()->m_fTimeScale = 2.0f;
        frame(0.1);
        ++frames;
    }
    ASSERT_NE(battle->getChildByTag(GameOver::kLoseTag), nullptr) << "no result after " << frames << " frames";
    EXPECT_EQ(model->parvelHp, 0);
    wait(2.0);
    play("shot lose_panel.png");
    expectNear(150, 150, 0xfff4d6);           // the board
    expectNear(468, 412, 0x7c7f88, 40);       // the tombstone over the title
    EXPECT_TRUE(bluish(pixel(6, 634)));       // the grey-blue rays
    EXPECT_FALSE(bluish(pixel(150, 150)));
}

TEST_F(BattleScreensTest, WinPanelPauseMenuAndPropPopup)
{
    KSScene* battle = startBattle(2);
    ASSERT_NE(battle, nullptr);
    model->effectLayer->skipCountdown();
    wait(0.5);

    BattlePopups::forHud(model->battleLayer->hud)->showNewProp(1);
    wait(1.0);
    play("shot prop_popup.png");
    expectNear(480 - 255, 318 - 250, 0xfff4d6);       // the box
    const Rgb dim = pixel(8, 630);
    EXPECT_TRUE(dim.r < 110 && dim.g < 110 && dim.b < 110) << PixelProbe::hex(dim);
    for (int tag : {BattlePopups::kDimTag, BattlePopups::kShineTag, BattlePopups::kBoxTag})
        model->effectLayer->removeChildByTag(tag, true);

    model->battleLayer->hud->pauseGame();
    ASSERT_NE(battle->getChildByTag(GameMenu::kSceneTag), nullptr);
    wait(1.0);
    play("shot pause_menu.png");
    expectNear(262, 100, 0xfff4d6);                   // the panel
    const Rgb shade = pixel(30, 30);
    EXPECT_TRUE(shade.r < 110 && shade.g < 110 && shade.b < 110) << PixelProbe::hex(shade);
    battle->removeChildByTag(GameMenu::kSceneTag, true);
    model->modalFlag = false;

    model->parvelHp = 10;
    model->battleLayer->gameWin();
    wait(5.0);
    play("shot win_panel.png");
    expectNear(150, 150, 0xfff4d6);                   // the board
    const Rgb cup = pixel(476, 500);
    EXPECT_TRUE(cup.r > 190 && cup.g > 150 && cup.b < 120) << PixelProbe::hex(cup);
    EXPECT_TRUE(bluish(pixel(6, 634)));
}

} // namespace
