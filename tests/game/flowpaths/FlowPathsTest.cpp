// The ways a player leaves a battle, played with taps on the real screens:
// the result panel's buttons, the next battle they lead to, and the theme
// lock on the way.
#include "../dialogs/DialogsFixture.h"

#include "battle/GameMenu.h"
#include "battle/GameOver.h"
#include "levelsel/LevelInfoDlg.h"
#include "levelsel/RundelDlg.h"

#include "core/KSScheduler.h"

using namespace kestrel;

namespace {

class FlowPathsTest : public DialogsTest {
protected:
    // The battle of that level ended as the last wave or the Parvel ends it.
    void endBattle(int level, bool won, bool starAtStake)
    {
        ASSERT_NE(startBattle(level), nullptr);
        if (starAtStake)
            model->addMoney(0);
        ASSERT_NE(model->battleLayer, nullptr);
        if (won)
            model->battleLayer->gameWin();
        else
            model->battleLayer->gameLose();
        wait(2.5);
        ASSERT_NE(panel(won), nullptr);
    }

    GameOver* panel(bool won) const
    {
        KSScene* scene = director->getRunningScene();
        return scene ? dynamic_cast<GameOver*>(scene->getChildByTag(won ? GameOver::kWinTag : GameOver::kLoseTag))
                     : nullptr;
    }

    // Nothing of the last battle is left in the one running.
    void expectFreshBattle(int level)
    {
        EXPECT_EQ(sceneName(), "battle");
        EXPECT_EQ(model->currentLevel, level);
        EXPECT_EQ(panel(true), nullptr);
        EXPECT_EQ(panel(false), nullptr);
        EXPECT_FALSE(model->modalFlag);
        EXPECT_TRUE(model->battleRunning);
        KSScheduler* scheduler = director->getScheduler();
        EXPECT_EQ(scheduler->m_bPauseTimers, 0);
        EXPECT_FLOAT_EQ(scheduler->m_fTimeScale, 1.0f);
        ASSERT_NE(model->battleLayer, nullptr);
        ASSERT_NE(model->battleLayer->hud, nullptr);
        EXPECT_TRUE(model->battleLayer->hud->isTouchEnabled());
        EXPECT_EQ(model->battleLayer->gameOverState, TutorialLayer::kRunning);
        EXPECT_FALSE(model->restartFlag);
        EXPECT_FALSE(model->spawnFrozen);
        EXPECT_FLOAT_EQ(model->fireIntervalFactor, 1.0f);
        EXPECT_TRUE(sound.isMusicPlaying());
    }

    // A tap on the stage of that level as the map shows it now.
    void tapStage(LevelSel* screen, int level)
    {
        const KSPoint stage = screen->getStagePosition(level);
        const int x = static_cast<int>(stage.x) + screen->getMapOffsetX();
        ASSERT_GT(x, 0);
        ASSERT_LT(x, 960);
        char tap[48];
        std::snprintf(tap, sizeof tap, "tap %d %d\nwait 0.5\n", x, static_cast<int>(stage.y) - 20);
        play(tap);
    }

    // A tap on a button of the pause menu's quit warning.
    void tapWarningButton(int tag)
    {
        KSNode* menu = director->getRunningScene()->getChildByTag(GameMenu::kSceneTag);
        KSNode* board = menu ? menu->getChildByTag(GameMenu::kWarningTag) : nullptr;
        KSNode* buttons = board ? board->getChildByTag(2) : nullptr;
        KSNode* button = buttons ? buttons->getChildByTag(tag) : nullptr;
        ASSERT_NE(button, nullptr) << "no warning button " << tag;
        const KSPoint at = worldOf(button);
        char tap[48];
        std::snprintf(tap, sizeof tap, "tap %d %d\nwait 0.5\n", static_cast<int>(at.x), static_cast<int>(at.y));
        play(tap);
    }

    static constexpr const char* kHome = "tap 222 72\n";
    static constexpr const char* kContinueOrRetry = "tap 482 72\n";
};

TEST_F(FlowPathsTest, WinContinuesIntoTheNextBattleWithNothingLeftOver)
{
    // Levels 8 and 9 bring no new tower, so no popup stands over either battle.
    openLevels(8);
    ASSERT_NE(startBattle(8), nullptr);
    model->addMoney(0);
    // Freeze and speed-up still running when the battle ends.
    PropBar* props = PropBar::forHud(model->battleLayer->hud);
    ASSERT_NE(props, nullptr);
    props->applyPropEffect(1);
    props->applyPropEffect(3);
    PropBar::toggleSpeed();
    ASSERT_TRUE(model->spawnFrozen);
    model->battleLayer->gameWin();
    wait(2.5);
    ASSERT_NE(panel(true), nullptr);
    play("shot win.png\n");
    expectNear(290, 450, 0xe45c56);
    // Sharing first leaves the panel's buttons working.
    play("tap 742 72\nwait 1\nshot shared.png\n");
    play(std::string(kContinueOrRetry) + "wait 5\nexpect-scene battle\nshot next.png\n");
    expectFreshBattle(9);
    EXPECT_EQ(user->getOpenedLevel(), 9);
    EXPECT_EQ(user->getLifeStars(), 5);
    EXPECT_FALSE(user->userLoseStar);

    // The next battle pauses and goes on as the first did.
    play("tap 875 602\nwait 0.5\nexpect-pixel 360 430 #5cc14a\ntap 480 445\nwait 0.5\n");
    expectFreshBattle(9);
}

TEST_F(FlowPathsTest, LossRetriesWithAStarAndHomeSpendsAnother)
{
    openLevels(3);
    endBattle(3, false, true);
    // The back key pauses nothing under the panel.
    play("key back\nwait 0.5\nshot lose.png\n");
    EXPECT_EQ(director->getRunningScene()->getChildByTag(GameMenu::kSceneTag), nullptr);
    play(std::string(kContinueOrRetry) + "wait 6\nexpect-scene battle\n");
    EXPECT_EQ(user->getLifeStars(), 4);
    EXPECT_EQ(model->currentLevel, 3);
    EXPECT_EQ(model->battleLayer->gameOverState, TutorialLayer::kRunning);
    EXPECT_FALSE(model->modalFlag);

    model->addMoney(0);
    model->battleLayer->gameLose();
    play(std::string("wait 2.5\n") + kHome + "wait 4\nexpect-scene level-select\nshot lost-home.png\n");
    EXPECT_EQ(user->getLifeStars(), 3);
    EXPECT_FALSE(model->modalFlag);
    ASSERT_NE(model->levelSelect, nullptr);
    EXPECT_EQ(model->levelSelect->getLifeStars(), 3);
}

TEST_F(FlowPathsTest, RetryWithTheLastStarEndsOnTheMapWhoseStagesGiveTheNotice)
{
    openLevels(3);
    setStarSeconds(1200);
    ASSERT_EQ(user->getLifeStars(), 1);
    endBattle(3, false, true);
    play(std::string(kContinueOrRetry) + "wait 4\nexpect-scene level-select\nshot no-stars.png\n");
    EXPECT_EQ(user->getLifeStars(), 0);
    EXPECT_FALSE(model->restartFlag);
    LevelSel* screen = model->levelSelect;
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(model->modalFlag);
    // A stage now opens the out-of-stars notice, not the level.
    tapStage(screen, 3);
    expectNear(240, 225, 0x3d9be9, 40);
    expectNear(705, 225, 0x5cc14a, 40);
}

TEST_F(FlowPathsTest, FiftiethLevelWonLeadsToTheThemeLockAndTheStoreOpensIt)
{
    openLevels(50);
    giveCups(1, 49, 2);
    endBattle(50, true, false);
    // The fiftieth level's new figure is shown first; a tap opens the shop's
    // figures, whose cross leads back to the map.
    play(std::string(kContinueOrRetry) + "wait 4\nexpect-scene level-select\nshot new-figure.png\n" +
         "tap 480 320\nwait 1\nshot figures.png\ntap 905 525\nwait 1\n");
    EXPECT_EQ(user->getOpenedLevel(), 51);
    EXPECT_FALSE(model->modalFlag);
    LevelSel* screen = model->levelSelect;
    ASSERT_NE(screen, nullptr);
    tapStage(screen, 51);
    play("shot theme-lock.png\n");
    auto* lock = dynamic_cast<RundelDlg*>(screen->getChildByTag(LevelSel::kThemeLockTag));
    ASSERT_NE(lock, nullptr);
    KSNode* buttons = lock->getFrame()->getChildByTag(2);
    ASSERT_NE(buttons, nullptr);
    press(buttons->getChildByTag(RundelDlg::kUnlockTag));
    HeldStore().answerAll(true);
    play("wait 1\nshot unlocked.png\n");
    EXPECT_EQ(screen->getChildByTag(LevelSel::kThemeLockTag), nullptr);
    EXPECT_EQ(user->getNextLevel(), 52);
    EXPECT_EQ(model->currentLevel, 51);
    // The information dialog's play button starts level 51.
    play("tap 480 143\nwait 5\nexpect-scene battle\n");
    EXPECT_EQ(model->currentLevel, 51);
    EXPECT_EQ(model->battleLayer->gameOverState, TutorialLayer::kRunning);
}

TEST_F(FlowPathsTest, PauseMenuWarnsOnceBeforeHomeCostsTheStar)
{
    openLevels(3);
    ASSERT_NE(startBattle(3), nullptr);
    model->addMoney(0);
    const char* toHome = "tap 875 602\nwait 0.5\ntap 395 225\nwait 0.5\n";
    play(std::string(toHome) + "shot quit-warning.png\n");
    tapWarningButton(GameMenu::kWarningCancel);
    // Cancel goes straight back to the battle.
    EXPECT_EQ(director->getRunningScene()->getChildByTag(GameMenu::kSceneTag), nullptr);
    EXPECT_FALSE(model->modalFlag);
    EXPECT_EQ(director->getScheduler()->m_bPauseTimers, 0);
    EXPECT_EQ(user->getLifeStars(), 5);
    // The second time home leaves at once and spends the star.
    play(std::string(toHome) + "wait 3\nexpect-scene level-select\n");
    EXPECT_EQ(user->getLifeStars(), 4);
    EXPECT_TRUE(user->noFirstQuit);
    // The first map of the run offers the login; its cross gives the map back.
    play("tap 812 513\nwait 0.5\nshot home-star.png\n");
    EXPECT_FALSE(model->modalFlag);
    EXPECT_EQ(model->levelSelect->getLifeStars(), 4);
}

} // namespace
