// Level selection within the game's flow: a stage tap, the play button, the
// battle through the scene-change hub, and back after a won battle with the
// cup shown and the next level opened.
#include "LevelSelFixture.h"

#include "levels/MapConfig.h"
#include "levelsel/LevelInfoDlg.h"
#include "model/MapLevel.h"
#include "screens/Loading.h"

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
};

TEST_F(LevelSelJourneyTest, PlayLevelOneAndComeBackToTheNextLevelOpened)
{
    // A first run: only level 1 open.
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
    EXPECT_EQ(sceneName(), "battle");
    ASSERT_NE(model->battleLayer, nullptr);

    // The battle is won with the gold cup; the result panel's continue goes
    // back through the hub.
    user->setLevelWin(1, 3, false);
    user->setWinNewLevel(true, true);
    show(Loading::scene(8, false));
    wait(1.0);
    ASSERT_EQ(sceneName(), "level-select");
    screen = model->levelSelect;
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
    dialog = infoDialog(screen);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getLevel(), 2);
}

} // namespace
