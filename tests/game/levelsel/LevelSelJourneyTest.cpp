// Level selection within the game's flow: a stage tap, the play button, the
// battle through the scene-change hub, and back after a won battle with the
// cup shown and the next level opened.
#include "LevelSelFixture.h"

#include "levels/MapConfig.h"
#include "levelsel/LevelInfoDlg.h"
#include "model/MapLevel.h"
#include "screens/Loading.h"
#include "KSNumber.h"
#include "battle/AnimeFamily.h"
#include "battle/GameHUD.h"
#include "battle/GameOver.h"
#include "battle/Tower.h"
#include "battle/TutorialLayer.h"

#include "base/KSArray.h"

#include "sprites/KSSprite.h"
#include "sprites/KSSpriteBatchNode.h"
#include "sprites/KSSpriteFrame.h"

namespace {

class LevelSelJourneyTest : public LevelSelTest {
protected:
    void SetUp() override
    {
        LevelSelTest::SetUp();
        startDirector();
    }

    LevelInfoDlg* infoDialog(LevelSel* screen) const
    {
        kestrel::KSArray* children = screen->getChildren();
        for (uint32_t i = 0; children && i < children->count(); ++i)
            if (auto* dialog = dynamic_cast<LevelInfoDlg*>(static_cast<kestrel::KSNode*>(children->objectAtIndex(i))))
                return dialog;
        return nullptr;
    }
    bool stageShows(LevelSel* screen, int level, const char* frame) const
    {
        auto* stage = static_cast<kestrel::KSSprite*>(
            screen->getMapBatch()->getChildByTag(LevelSel::kStageTagBase + level));
        kestrel::KSSpriteFrame* picture = kestrel::KSSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame);
        return stage && picture && stage->isFrameDisplayed(picture);
    }
    // A first run through the hub: the map with level 1 open, level 1 tapped,
    // its play button pressed and the battle scene shown.
    void playLevelOne()
    {
        show(Loading::scene(3, false));
        wait(1.0);
        ASSERT_EQ(sceneName(), "level-select");
        LevelSel* screen = model->levelSelect;
        ASSERT_NE(screen, nullptr);
        const kestrel::KSPoint first = model->mapConfig->level(1)->mapPoint;
        player().tap(first.x + screen->getMapOffsetX(), first.y);
        LevelInfoDlg* dialog = infoDialog(screen);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(model->currentLevel, 1);
        dialog->onPlay(nullptr);
        wait(1.0);
        ASSERT_EQ(sceneName(), "battle");
        ASSERT_NE(model->battleLayer, nullptr);
    }
};

TEST_F(LevelSelJourneyTest, PlayLevelOneAndComeBackToTheNextLevelOpened)
{
    playLevelOne();
    if (HasFatalFailure())
        return;

    // The battle is won with the gold cup; the result panel's continue goes
    // back through the hub.
    user->setLevelWin(1, 3, false);
    user->setWinNewLevel(true, true);
    show(Loading::scene(8, false));
    wait(1.0);
    ASSERT_EQ(sceneName(), "level-select");
    LevelSel* screen = model->levelSelect;
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(stageShows(screen, 1, "stagepoint_gold.png"));
    EXPECT_TRUE(screen->isRevealingRoute());
    wait(4.0);
    EXPECT_FALSE(screen->isRevealingRoute());
    EXPECT_EQ(user->getOpenedLevel(), 2);
    ASSERT_NE(screen->getAvatar(), nullptr);
    const kestrel::KSPoint second = model->mapConfig->level(2)->mapPoint;
    EXPECT_NEAR(screen->getAvatar()->getPosition().x, second.x, 0.5f) << "the avatar stands at level 2";
    player().tap(second.x + screen->getMapOffsetX(), second.y);
    LevelInfoDlg* dialog = infoDialog(screen);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getLevel(), 2);
}

// The whole way with a real battle: a small player builds bottle towers on
// every free site and upgrades them as gold comes in until level 1 is won, then the result
// panel's home button leads back to the map.
TEST_F(LevelSelJourneyTest, WinLevelOneInBattleAndSeeItOnTheMap)
{
    playLevelOne();
    if (HasFatalFailure())
        return;
    TutorialLayer* battle = model->battleLayer;
    ASSERT_NE(battle, nullptr);
    if (model->effectLayer)
        model->effectLayer->skipCountdown();

    kestrel::KSArray* sites = model->buildSites;
    ASSERT_NE(sites, nullptr);
    // A well-off player: every site gets a tower at once, upgraded as gold comes.
    model->addMoney(4000);
    for (int second = 0; second < 400 && battle->gameOverState == TutorialLayer::kRunning; ++second) {
        for (uint32_t i = 0; i < sites->count(); ++i) {
            const kestrel::KSRect site = static_cast<kestrel::KSNumber*>(sites->objectAtIndex(i))->m_rect;
            battle->hud->buildTowerAt(kestrel::KSPoint(site.origin.x + site.size.width / 2,
                                                       site.origin.y + site.size.height / 2),
                                      49);
        }
        kestrel::KSArray* towers = model->builtTowers;
        for (uint32_t i = 0; towers && i < towers->count(); ++i)
            battle->upgradeTower(static_cast<Tower*>(towers->objectAtIndex(i)));
        frames(30, 1.0 / 30);
    }
    ASSERT_EQ(battle->gameOverState, TutorialLayer::kWon);
    wait(8.0);
    auto* panel = dynamic_cast<GameOver*>(director->getRunningScene()->getChildByTag(GameOver::kWinTag));
    ASSERT_NE(panel, nullptr);
    kestrel::KSNode* home = kestrel::KSNode::create();
    home->setTag(GameOver::kHome);
    panel->menuCallback(home);
    wait(2.0);
    ASSERT_EQ(sceneName(), "level-select");
    LevelSel* screen = model->levelSelect;
    ASSERT_NE(screen, nullptr);
    EXPECT_GE(user->getLevelCup(1), 1);
    EXPECT_EQ(user->getOpenedLevel(), 2);
    wait(4.0);
    EXPECT_FALSE(user->winNewLevel);
    ASSERT_NE(screen->getAvatar(), nullptr);
    EXPECT_NEAR(screen->getAvatar()->getPosition().x, model->mapConfig->level(2)->mapPoint.x, 0.5f);
}

} // namespace
