#include "FlowFixture.h"

#include "battle/ParvelTower.h"

using namespace kestrel;

namespace {

// The Parvel's pictures for one figure: idle and hurt by hit points
// (1..12), turn 1 (11..18), turn 3 (21..23).
std::vector<std::pair<std::string, KSSize>> parvelFrames(int row)
{
    std::vector<std::pair<std::string, KSSize>> frames;
    for (int index : {0, 1, 3, 5, 7, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 21, 22, 23})
        frames.emplace_back("kzw" + std::to_string(row) + "_" + std::to_string(index) + ".png", KSSize(60, 90));
    return frames;
}

class ParvelIdleTest : public FlowTest {
protected:
    // Level 1 with five small monsters and the figure worn; the Parvel's
    // tower built for the tower figures.
    bool startBattle(int figure)
    {
        loadSheet("Themes/Items/Parvel-hd.plist", parvelFrames(figure - 1684));
        useLevel(1, makeLevel(1, 1, entries({new MonsterList(1, 18, 5, 1.0f)})));
        model->setCurrentLevel(1);
        model->usersData->setCurParvelFigure(figure, false);
        if (!buildBattle())
            return false;
        model->battleLayer->loadPresetTowers();
        runBattle();
        return true;
    }

    KSSprite* parvel() const
    {
        return dynamic_cast<KSSprite*>(model->battleLayer->getChildByTag(GameHUD::kParvelFigureTag));
    }

    bool shows(const std::string& frame) const
    {
        KSSprite* sprite = parvel();
        return sprite && sprite->isFrameDisplayed(KSSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame.c_str()));
    }
};

// Figures 1686 and 1688 stand on the map as towers; they turn, show their
// hurt and hit-point pictures like the other figures, and sit out a turn only
// while they fight.
class ParvelTowerTest : public ParvelIdleTest, public ::testing::WithParamInterface<int> {};

TEST_P(ParvelTowerTest, PlaysItsTurnsAndPicturesUnlessItFights)
{
    const int figure = GetParam();
    ASSERT_TRUE(startBattle(figure));
    auto* tower = dynamic_cast<ParvelTower*>(parvel());
    ASSERT_NE(tower, nullptr);
    const std::string row = "kzw" + std::to_string(figure - 1684) + "_";
    GameHUD* hud = model->battleLayer->hud;

    hud->playParvelIdle(1);
    EXPECT_TRUE(shows(row + "10.png"));
    play(0.1);
    EXPECT_TRUE(shows(row + "11.png") || shows(row + "12.png")) << "turn 1 runs";

    // A fighting tower keeps its picture.
    play(1.0);
    tower->setDisplayFrame(KSSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName((row + "1.png").c_str()));
    tower->active = true;
    hud->playParvelIdle(1);
    EXPECT_TRUE(shows(row + "1.png"));
    tower->active = false;

    // A monster reaching the Parvel shows the hurt picture (the tower holds
    // its fire so that the monster arrives).
    tower->unscheduleAllSelectors();
    model->nextWave();
    ASSERT_TRUE(model->spawnCreep());
    for (int i = 0; i < 900 && model->parvelHp == 10; ++i)
        frame(1.0 / 30);
    ASSERT_EQ(model->parvelHp, 9);
    EXPECT_TRUE(shows(row + "9.png"));

    // The hit-point prop shows the new count.
    KSSprite* bottom = KSSprite::create();
    hud->addChild(bottom, GameHUD::kBottomBarZ);
    PropBar* bar = PropBar::attach(hud, bottom);
    ASSERT_NE(bar, nullptr);
    model->parvelHp = 4;
    bar->applyPropEffect(PropBar::kParvelHp);
    EXPECT_TRUE(shows(row + "5.png"));
}

INSTANTIATE_TEST_SUITE_P(Figures, ParvelTowerTest, ::testing::Values(1686, 1688));

// The figure's first turn is one of the three kinds: the second kind is the
// wobble.
TEST_F(ParvelIdleTest, TheFirstTurnOfTheFigureIsRandom)
{
    random.values.assign(64, 1); // every draw 1: first kind 2, then kind 2 again
    ASSERT_TRUE(startBattle(1685));
    ASSERT_NE(parvel(), nullptr);
    EXPECT_TRUE(shows("kzw1_10.png"));
    play(0.15);
    EXPECT_LT(parvel()->getRotation(), -1.0f) << "the wobble leans the figure";
}

} // namespace
