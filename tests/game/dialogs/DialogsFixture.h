#pragma once

#include "../levelsel/LevelSelFixture.h"

#include "app/AppBattleServices.h"
#include "app/AppLevelSelHooks.h"
#include "battle/AnimeFamily.h"
#include "battle/GameHUD.h"
#include "battle/PropBar.h"
#include "battle/TutorialLayer.h"
#include "platform/OnlineConfig.h"
#include "screens/CommonDlg.h"

#include "base/KSAffineTransform.h"
#include "core/KSScheduler.h"
#include "nodes/KSLabelAtlas.h"
#include "nodes/KSMenuItem.h"
#include "sprites/KSSprite.h"

#include <fstream>
#include <sstream>

// The dialogs as the running game opens them: level selection's and the
// battle's services answered by the game's own, the store held until the
// test answers, a fake clock moving with the frames and scripted draws.
class DialogsTest : public LevelSelTest {
protected:
    void SetUp() override
    {
        LevelSelTest::SetUp();
        LevelSelHooks::setShared(&appHooks);
        BattleServices::setShared(&battleServices);
        startDirector(screenWidth, screenHeight);
    }

    void TearDown() override
    {
        BattleServices::setShared(nullptr);
        LevelSelTest::TearDown();
    }

    // A record as a new process reads it from the store.
    UsersData* reloaded()
    {
        restartStore();
        UsersData* data = UsersData::create(model->mapConfig);
        data->load();
        return data;
    }

    // A battle of that level past its countdown.
    kestrel::KSScene* startBattle(int level)
    {
        model->setCurrentLevel(level);
        kestrel::KSScene* battle = TutorialLayer::scene();
        if (!battle)
            return nullptr;
        show(battle);
        model->effectLayer->skipCountdown();
        frame();
        return battle;
    }

    // Plays a script of tests/game/dialogs/scripts; screenshots land beside
    // the test binary.
    void playScript(const std::string& name)
    {
        std::ifstream in(std::string(DIALOG_SCRIPTS) + "/" + name);
        std::stringstream text;
        text << in.rdbuf();
        ASSERT_FALSE(text.str().empty()) << name;
        play(text.str());
    }

    void expectNear(float x, float y, unsigned rgb, int tolerance = 30)
    {
        const PixelProbe::Rgb seen = pixel(x, y);
        EXPECT_TRUE(PixelProbe::near(seen, PixelProbe::fromHex(rgb), tolerance))
            << "at " << x << "," << y << " " << PixelProbe::hex(seen) << " instead of " << std::hex << rgb;
    }

    // The node's position in design points.
    static kestrel::KSPoint worldOf(kestrel::KSNode* node)
    {
        return kestrel::KSPointApplyAffineTransform(node->getPosition(), node->getParent()->nodeToWorldTransform());
    }

    static std::string textOf(kestrel::KSNode* label)
    {
        auto* atlas = dynamic_cast<kestrel::KSLabelAtlas*>(label);
        return atlas ? atlas->getString() : "<none>";
    }

    // Presses a menu item as a tap would.
    static void press(kestrel::KSNode* item)
    {
        auto* button = dynamic_cast<kestrel::KSMenuItem*>(item);
        ASSERT_NE(button, nullptr);
        button->activate();
    }

    // 4 stars and that many seconds to the fifth; 0 stars with 1500+ s left.
    void setStarSeconds(int64_t seconds) { user->gameWaitTime = static_cast<double>(now() + seconds); }

    AppLevelSelHooks appHooks;
    AppBattleServices battleServices;
    // The window's size; a test may set it before SetUp.
    int screenWidth = 960;
    int screenHeight = 640;
};
