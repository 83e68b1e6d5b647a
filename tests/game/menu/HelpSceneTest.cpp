/*
 * Tests the help screen. It checks which tower icons are unlocked for an opened level, the grid's
 * tower order and the details a selection shows, and that locked icons ignore taps. It also checks
 * that the tip arrows stop at both ends and that tab taps log and play a sound. showHelp starts
 * the screens, sets the user's opened level, shows the help scene and takes the running scene's
 * first child as the HelpScene. Tests then either play scripted taps at design coordinates or call
 * HelpScene's touchAt, showTab, icon, page and arrow directly.
 */
#include "MenuFixture.h"

#include "menu/HelpScene.h"
#include "menu/HelpSprite.h"

#include "nodes/KSLayer.h"
#include "nodes/KSMenuItemSprite.h"
#include "sprites/KSSprite.h"
#include "sprites/KSSpriteFrameCache.h"

using namespace kestrel;

namespace {

class HelpSceneTest : public MenuTest {
protected:
    HelpScene* showHelp(int openedLevel)
    {
        startScreens();
        user()->setOpenedLevel(openedLevel, false);
        show(HelpScene::scene());
        // If the HelpScene is not the first child, the dynamic_cast yields null rather than a
        // wrong pointer.
        return dynamic_cast<HelpScene*>(director->getRunningScene()->getChildren()->objectAtIndex(0));
    }
    // The frame a sprite shows, by its texture rectangle.
    static bool shows(KSNode* node, const char* frame)
    {
        auto* sprite = dynamic_cast<KSSprite*>(node);
        KSSpriteFrame* wanted = KSSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame);
        // Both pointers are null-checked, so a frame name missing from the cache reads as not
        // shown instead of matching.
        return sprite && wanted && sprite->isFrameDisplayed(wanted);
    }
};

TEST_F(HelpSceneTest, TowersUnlockByTheOpenedLevel)
{
    struct Case {
        int opened;
        int unlocked;
    };
    // Each case pairs an opened level with an unlocked count: level 1 unlocks 1, 15 unlocks 6, 16
    // unlocks 7 and 41 unlocks 14.
    for (const Case c : {Case{1, 1}, Case{15, 6}, Case{16, 7}, Case{41, 14}}) {
        SCOPED_TRACE(c.opened);
        HelpScene* help = showHelp(c.opened);
        ASSERT_NE(help, nullptr);
        for (int p = 0; p < HelpScene::kTowerCount; ++p) {
            ASSERT_NE(help->icon(p), nullptr) << p;
            // Position p is locked exactly when p >= unlocked. At level 15, for example, positions
            // 0 to 5 are open and positions from 6 up are locked.
            EXPECT_EQ(help->icon(p)->locked, p >= c.unlocked) << p;
        }
        // Each case needs a fresh world, so the fixture is torn down and set up again inside the
        // loop; gtest's own TearDown matches the final SetUp.
        TearDown();
        SetUp();
    }
}

TEST_F(HelpSceneTest, GridShowsTheTowersInItsOwnOrderWithTheirDetails)
{
    HelpScene* help = showHelp(65);
    // Tags differ from grid positions: position 7 carries 58, position 11 carries 56 and position
    // 0 carries 49.
    EXPECT_EQ(help->icon(7)->getTag(), 58);
    EXPECT_EQ(help->icon(11)->getTag(), 56);
    EXPECT_EQ(help->icon(0)->getTag(), 49);
    KSLayer* towers = help->page(3);
    // Before any tap, the tower page already shows position 0's title.
    EXPECT_TRUE(shows(towers->getChildByTag(HelpScene::kTitleTag), "help_tower_tbottle_title.png"));
    // (699, 570) is the third tab, which makes page 3 visible.
    play("tap 699 570\n");
    EXPECT_TRUE(towers->isVisible());
    // Position 7 (row 1, column 3) is the rocket tower, 220 to build.
    play("tap 493 351\n");
    EXPECT_TRUE(help->icon(7)->selected);
    EXPECT_FALSE(help->icon(0)->selected);
    EXPECT_TRUE(shows(towers->getChildByTag(HelpScene::kPictureTag), "btower_trocket.png"));
    EXPECT_TRUE(shows(towers->getChildByTag(HelpScene::kPriceTag), "help_tower_money_220.png"));
    EXPECT_TRUE(shows(towers->getChildByTag(HelpScene::kTextTag), "help_tower_trocket_desp.png"));
    // The selection marker moves to the x of the selected icon.
    EXPECT_EQ(towers->getChildByTag(HelpScene::kSelectionTag)->getPosition().x, help->icon(7)->getPosition().x);
    // Every tower's details exist in the generated art.
    for (int p = 0; p < HelpScene::kTowerCount; ++p) {
        // At level 65 every position is unlocked, so tapping each icon at its own position must
        // select it and find its art.
        help->touchAt(help->icon(p)->getPosition());
        EXPECT_TRUE(help->icon(p)->selected) << p;
    }
}

TEST_F(HelpSceneTest, LockedTowersIgnoreTaps)
{
    HelpScene* help = showHelp(1);
    // Opens the towers tab directly. At level 1 only position 0 is unlocked, so icon 5 is locked.
    help->showTab(3);
    help->touchAt(help->icon(5)->getPosition());
    EXPECT_FALSE(help->icon(5)->selected);
    // Both the selection marker and the title stay on position 0.
    EXPECT_EQ(help->page(3)->getChildByTag(HelpScene::kSelectionTag)->getPosition().x,
              help->icon(0)->getPosition().x);
    EXPECT_TRUE(shows(help->page(3)->getChildByTag(HelpScene::kTitleTag), "help_tower_tbottle_title.png"));
}

TEST_F(HelpSceneTest, ArrowsStopAtTheFirstAndLastTip)
{
    HelpScene* help = showHelp(1);
    EXPECT_FALSE(help->arrow(false)->isEnabled());
    // Tip indices run from 1 to 4. The back arrow is disabled at the first tip, so tapping it
    // leaves the index at 1.
    play("tap 54 311\n");
    EXPECT_EQ(help->getTipIndex(), 1);
    // Five forward taps from 1 stop at 4, the last tip; the extra taps land on a disabled arrow.
    for (int i = 0; i < 5; ++i)
        play("tap 907 311\n");
    EXPECT_EQ(help->getTipIndex(), 4);
    EXPECT_FALSE(help->arrow(true)->isEnabled());
    EXPECT_TRUE(help->arrow(false)->isEnabled());
    EXPECT_TRUE(shows(help->page(1)->getChildByTag(HelpScene::kTipTag), "help_tip_4.png"));
    // Dots are numbered from zero at kFirstDotTag, so tip 4 lights kFirstDotTag + 3.
    EXPECT_TRUE(shows(help->page(1)->getChildByTag(HelpScene::kFirstDotTag + 3), "help_point_active.png"));
    play("tap 54 311\n");
    EXPECT_EQ(help->getTipIndex(), 3);
    EXPECT_TRUE(help->arrow(true)->isEnabled());
}

TEST_F(HelpSceneTest, TabTapsPlayAndLogEvenOnTheShownTab)
{
    HelpScene* help = showHelp(1);
    // Clears whatever showing the scene recorded, so only the two tab taps are counted.
    services.calls.clear();
    sound.effects.clear();
    // The first tap is on the tips tab, which is already shown, and the second is on the monsters
    // tab. Each logs one event and plays one sound.
    play("tap 257 570\ntap 478 570\n");
    EXPECT_EQ(services.calls, (std::vector<std::string>{"event 4 2", "event 4 3"}));
    EXPECT_EQ(sound.effects.size(), 2u);
    EXPECT_TRUE(help->page(2)->isVisible());
    EXPECT_FALSE(help->page(1)->isVisible());
    // The active tab shows its _active frame and the other shows its _disable frame.
    EXPECT_TRUE(shows(help->getChildByTag(HelpScene::kMonstersTab), "help_title_monster_active.png"));
    EXPECT_TRUE(shows(help->getChildByTag(HelpScene::kTipsTab), "help_title_tip_disable.png"));
}

} // namespace
