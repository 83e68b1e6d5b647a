/*
 * Tests the in-battle pause menu on the FlowTest fixture. Each test pauses the way the HUD does,
 * presses buttons looked up by tag, and then checks four things: the scene's children, the
 * scheduler's timer pause, the model's flags and the saved user data. Continue must hand the
 * timers back as they were before the pause. Restart warns once while a life star is at stake,
 * then spends the star. The last star leads to level selection. Share and Home raise no warning. A
 * missing panel frame makes the menu refuse to exist.
 */
#include "FlowFixture.h"

#include "model/MonsterList.h"
#include "nodes/KSMenu.h"
#include "support/KSUserDefault.h"

using namespace kestrel;

namespace {

class PauseMenuTest : public FlowTest {
protected:
    // The base setup runs first, so every test begins inside a battle already started for the
    // pause menu.
    void SetUp() override
    {
        FlowTest::SetUp();
        startPauseMenuBattle();
    }

    // The HUD's pause: what the menu button does before the menu shows.
    GameMenu* pause()
    {
        // The modal flag and the disabled touch come before the menu is shown, matching the HUD's
        // order.
        model->modalFlag = true;
        hud()->setTouchEnabled(false);
        GameMenu* menu = GameMenu::showOn(scene);
        // The timers are paused only after showOn. In the Continue test with pausedBefore false,
        // Continue restores 0, and the menu can only know that value from what it saw while being
        // shown.
        director->getScheduler()->m_bPauseTimers = 1;
        return menu;
    }

    GameHUD* hud() const { return model->battleLayer->hud; }

    // Looks only at direct KSMenu children of the holder and returns the first item with the tag.
    // It returns nullptr when no menu holds it.
    static KSNode* button(KSNode* holder, int tag)
    {
        KSObject* item = nullptr;
        KS_ARRAY_FOREACH(holder->getChildren(), item)
        {
            if (auto* menu = dynamic_cast<KSMenu*>(item))
                if (KSNode* found = menu->getChildByTag(tag))
                    return found;
        }
        return nullptr;
    }

    // The warning hangs on the menu itself under kWarningTag. It is null whenever no warning is
    // showing.
    KSNode* warning(GameMenu* menu) const { return menu->getChildByTag(GameMenu::kWarningTag); }
};

TEST_F(PauseMenuTest, ContinueGivesBackTheTimersAsTheHudHadThem)
{
    // Both starting timer states go through one pause and Continue each. Continue removes the
    // menu, so the second pass shows a fresh one.
    for (bool pausedBefore : {false, true}) {
        director->getScheduler()->m_bPauseTimers = pausedBefore ? 1 : 0;
        GameMenu* menu = pause();
        ASSERT_NE(menu, nullptr);
        // The shown menu sits on the scene under kSceneTag, which is how the tests find it and see
        // it gone.
        EXPECT_EQ(scene->getChildByTag(GameMenu::kSceneTag), menu);
        // A second pause reuses the menu.
        EXPECT_EQ(GameMenu::showOn(scene), menu);
        // A drawn frame leaves the scene the menu's only owner.
        frame();
        press(button(menu->getPanel(), GameMenu::kContinue));
        EXPECT_EQ(scene->getChildByTag(GameMenu::kSceneTag), nullptr);
        EXPECT_EQ(director->getScheduler()->m_bPauseTimers, pausedBefore ? 1 : 0);
        EXPECT_FALSE(model->modalFlag);
        EXPECT_TRUE(model->battleRunning);
        EXPECT_TRUE(hud()->isTouchEnabled());
    }
}

TEST_F(PauseMenuTest, RestartWarnsOnceWhenAStarIsAtStake)
{
    UsersData* user = model->usersData;
    model->addMoney(0); // the first gold change puts a star at stake
    ASSERT_TRUE(user->userLoseStar);
    // A kill is recorded before pausing. The count later rises by one only when the restart goes
    // through, not on cancel.
    const int killsBefore = user->getKillMonsters();
    model->addSmallKill();

    GameMenu* menu = pause();
    press(button(menu->getPanel(), GameMenu::kRestart));
    ASSERT_NE(warning(menu), nullptr);
    // While the warning shows, the panel is gone, the restart waits as the pending action and the
    // HUD's keypad is off.
    EXPECT_EQ(menu->getPanel(), nullptr);
    EXPECT_EQ(menu->getPendingAction(), GameMenu::kPendingRestart);
    EXPECT_FALSE(hud()->isKeypadEnabled());
    // Reloading the store shows that the noFirstQuit flag was saved when the warning appeared, not
    // only held in memory.
    restartStore();
    EXPECT_TRUE(KSUserDefault::sharedUserDefault()->getBoolForKey("noFirstQuit", false));

    // Cancel: the battle goes on, nothing counted or spent.
    press(button(warning(menu), GameMenu::kWarningCancel));
    EXPECT_EQ(scene->getChildByTag(GameMenu::kSceneTag), nullptr);
    EXPECT_EQ(director->getScheduler()->m_bPauseTimers, 0);
    EXPECT_TRUE(hud()->isKeypadEnabled());
    EXPECT_TRUE(hud()->isTouchEnabled());
    EXPECT_EQ(user->getKillMonsters(), killsBefore);
    // Five stars: cancelling leaves the star at stake unspent.
    EXPECT_EQ(user->getLifeStars(), 5);

    // The next restart spends the star without asking.
    menu = pause();
    press(button(menu->getPanel(), GameMenu::kRestart));
    EXPECT_EQ(warning(menu), nullptr);
    EXPECT_EQ(user->getLifeStars(), 4);
    EXPECT_EQ(user->getKillMonsters(), killsBefore + 1);
    EXPECT_TRUE(model->restartFlag);
    EXPECT_FALSE(model->modalFlag);
    frame();
    // The battle scene is chosen only on the next drawn frame, through the hub.
    EXPECT_EQ(hubTarget(), SceneBuilders::kBattle);
}

// With noFirstQuit set, no warning comes. Four stars used from five leaves one, and the restart
// spends it: stars reach 0, starLost is set, restartFlag stays false and level selection is built
// directly rather than through the hub.
TEST_F(PauseMenuTest, RestartWithTheLastStarGoesToLevelSelection)
{
    UsersData* user = model->usersData;
    user->noFirstQuit = true;
    for (int i = 0; i < 4; ++i)
        user->useLifeStar();
    model->addMoney(0);
    GameMenu* menu = pause();
    press(button(menu->getPanel(), GameMenu::kRestart));
    EXPECT_EQ(user->getLifeStars(), 0);
    EXPECT_TRUE(model->starLost);
    EXPECT_FALSE(model->restartFlag);
    EXPECT_EQ(SceneLog::built(), (std::vector<std::string>{"level selection"}));
}

// Share records its service calls and leaves the menu on the scene. Home with no star at stake
// asks nothing, keeps five stars, marks an interstitial as due, keeps the timers paused and
// reaches level selection through the hub on the next frame.
TEST_F(PauseMenuTest, HomeWithoutAStarGoesThroughTheHubAndShareKeepsTheMenu)
{
    UsersData* user = model->usersData;
    GameMenu* menu = pause();
    press(button(menu->getPanel(), GameMenu::kShare));
    EXPECT_EQ(services.count("share 3"), 1);
    EXPECT_EQ(services.count("event 5 1 0"), 1);
    EXPECT_EQ(scene->getChildByTag(GameMenu::kSceneTag), menu);

    press(button(menu->getPanel(), GameMenu::kHome));
    EXPECT_EQ(warning(menu), nullptr);
    EXPECT_EQ(user->getLifeStars(), 5);
    EXPECT_TRUE(model->interstitialDue);
    EXPECT_EQ(director->getScheduler()->m_bPauseTimers, 1);
    frame();
    EXPECT_EQ(hubTarget(), SceneBuilders::kLevelSelection);
}

TEST_F(PauseMenuTest, AMenuWithoutItsPanelIsRefused)
{
    // Without the panel's frame, create yields null, and showOn attaches nothing under kSceneTag.
    KSSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFrameByName("adv_menu_bg.png");
    EXPECT_EQ(GameMenu::create(), nullptr);
    EXPECT_EQ(GameMenu::showOn(scene), nullptr);
    EXPECT_EQ(scene->getChildByTag(GameMenu::kSceneTag), nullptr);
}

} // namespace
