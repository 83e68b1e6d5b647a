// The shell's window events during a battle: minimised and restored, the
// battle comes back paused, with its pause menu over it and its clock held.
#include "../ScreenTestBase.h"

#include "app/AppDelegate.h"
#include "battle/AnimeFamily.h"
#include "battle/GameMenu.h"
#include "battle/TutorialLayer.h"
#include "platform/AppController.h"
#include "platform/ShellEngine.h"

#include "base/KSArray.h"
#include "core/KSScheduler.h"
#include "platform/KSWindowInput.h"

using namespace kestrel;

namespace {

// The game was started by the test: launching only reports success.
class StartedEngine : public DirectorShellEngine {
public:
    bool launch() override { return true; }
};

class BattleComesBackPausedTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        startScreens();
        app = std::make_unique<AppDelegate>(nullptr);
        AppController::Services services;
        services.engine = &engine;
        controller = std::make_unique<AppController>(services);
        ASSERT_TRUE(controller->start());
    }
    void TearDown() override
    {
        controller.reset();
        app.reset();
        ScreenTest::TearDown();
    }

    // A plain level's battle, past its countdown and running.
    KSScene* runningBattle()
    {
        model->setCurrentLevel(2);
        KSScene* battle = TutorialLayer::scene();
        show(battle);
        if (model->effectLayer)
            model->effectLayer->skipCountdown();
        wait(3.0);
        return battle;
    }

    StartedEngine engine;
    std::unique_ptr<AppDelegate> app;
    std::unique_ptr<AppController> controller;
};

TEST_F(BattleComesBackPausedTest, MinimiseAndRestorePausesTheBattle)
{
    KSScene* battle = runningBattle();
    ASSERT_NE(battle, nullptr);
    ASSERT_TRUE(model->battleRunning);
    ASSERT_EQ(battle->getChildByTag(GameMenu::kSceneTag), nullptr);
    const float before = model->elapsed;
    ASSERT_GT(before, 0.0f) << "the battle clock runs";

    KSWindowInput input(*controller);
    input.windowEvent(kKSWindowMinimized);
    EXPECT_EQ(controller->state(), AppController::kBackground);
    EXPECT_TRUE(director->isPaused());
    input.windowEvent(kKSWindowRestored);
    input.windowEvent(kKSWindowFocusGained);
    EXPECT_EQ(controller->state(), AppController::kActive);
    EXPECT_FALSE(director->isPaused());

    EXPECT_NE(battle->getChildByTag(GameMenu::kSceneTag), nullptr) << "the pause menu shows";
    EXPECT_TRUE(model->modalFlag);
    EXPECT_TRUE(director->getScheduler()->m_bPauseTimers);
    const float paused = model->elapsed;
    wait(3.0);
    EXPECT_EQ(model->elapsed, paused) << "the battle clock is held";

    // Losing and regaining focus again keeps the one menu.
    input.windowEvent(kKSWindowFocusLost);
    input.windowEvent(kKSWindowFocusGained);
    int menus = 0;
    KSObject* child = nullptr;
    KS_ARRAY_FOREACH(battle->getChildren(), child)
    menus += static_cast<KSNode*>(child)->getTag() == GameMenu::kSceneTag ? 1 : 0;
    EXPECT_EQ(menus, 1);
}

} // namespace
