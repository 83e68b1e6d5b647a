/*
 * Checks that on a 960 x 640 window with high-definition art at content scale 1, a hurt obstacle's
 * health bar places its fill inside the art's border. The bar is 52 x 10 and the fill 48 x 6.
 */
#include "FlowFixture.h"

#include "defs/TowerDefine.h"

using namespace kestrel;

namespace {

using HealthBarTest = FlowTest;

// The standard 960 x 640 window draws the high-definition art at content
// scale 1: the bar's fill keeps the two-point border of that art.
TEST_F(HealthBarTest, TheFillSitsInsideTheBorderOfTheHighDefinitionArt)
{
    ASSERT_TRUE(CPlatfromSizeAdapter::sharedAdapter()->hdArt);
    ASSERT_FLOAT_EQ(director->getContentScaleFactor(), 1.0f);
    loadSheet("Themes/Items/Bars-hd.plist",
              {{"MonsterHP01.png", KSSize(52, 10)}, {"MonsterHP02.png", KSSize(48, 6)}});
    useLevel(1, makeLevel(1, 1, entries({new MonsterList(1, 18, 1, 1.0f)})));
    model->setCurrentLevel(1);
    ASSERT_NE(buildBattle(), nullptr);
    Goods* rock = addObstacle(5, KSPoint(300, 300), "Ob1");
    // Huge hit points keep the rock alive after one hit, so `hurt` returns false and the bar stays
    // shown.
    rock->hitPoints = rock->pendingHitPoints = rock->maxHitPoints = 100000;
    EXPECT_FALSE(rock->hurt(static_cast<TowerDefine*>(model->getDefine(49)), 1, 1.0f));
    KSNode* bar = rock->getChildByTag(Goods::kBarTag);
    ASSERT_NE(bar, nullptr);
    KSNode* fill = bar->getChildByTag(Goods::kBarFillTag);
    ASSERT_NE(fill, nullptr);
    EXPECT_FLOAT_EQ(fill->getPositionX(), 50);
    // The 2-point inset is half the height difference: (10 - 6) / 2.
    EXPECT_FLOAT_EQ(fill->getPositionY(), 2);
}

} // namespace
