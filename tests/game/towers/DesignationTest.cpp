#include "TowerFixture.h"

#include "battle/FlashLightProj.h"

using namespace kestrel;

namespace {

const KSPoint kSite(300, 300);

// Moving the designation to an object a tower cannot reach drops the old
// designated target of the towers that held it; a tower on a target of its
// own choice keeps it.
TEST_F(TowerTest, MovingTheDesignationOutOfRangeDropsTheOldOne)
{
    Tower* holder = build(49, kSite);
    Tower* other = build(49, kSite + KSPoint(0, -200));
    ASSERT_TRUE(holder && other);
    const float near = static_cast<float>(holder->rangeRadius) * 0.5f;
    Creep* designated = addMonster(kSite + KSPoint(0, near));
    Creep* own = addMonster(kSite + KSPoint(0, -200 - near));
    Goods* distant = addObstacle(5, KSPoint(900, 600), "Ob1");
    ASSERT_FALSE(holder->isInRange(distant));
    ASSERT_TRUE(runUntil([&] { return other->target == own; }));
    layer->hud->designateTarget(designated);
    ASSERT_EQ(holder->target, designated);

    layer->hud->designateTarget(distant);
    EXPECT_EQ(model->playerTarget, distant);
    EXPECT_FALSE(designated->designated);
    EXPECT_EQ(holder->target, nullptr);
    EXPECT_EQ(other->target, own);
}

FlashLightProj* beam(Tower* tower)
{
    if (!tower->projectiles || tower->projectiles->count() == 0)
        return nullptr;
    return dynamic_cast<FlashLightProj*>(tower->projectiles->objectAtIndex(0));
}

// A charging flash light follows the player's designation; one whose ray
// runs is left alone, so the ray runs to its end.
TEST_F(TowerTest, AFlashLightSkipsADesignationOnlyWhileItsRayRuns)
{
    Tower* flash = build(56, kSite);
    ASSERT_NE(flash, nullptr);
    const float near = static_cast<float>(flash->rangeRadius) * 0.5f;
    Creep* first = addMonster(kSite + KSPoint(0, near), 1000000);
    Creep* second = addMonster(kSite + KSPoint(near, 0), 1000000);
    Creep* third = addMonster(kSite + KSPoint(-near, 0), 1000000);
    ASSERT_TRUE(runUntil([&] {
        FlashLightProj* p = beam(flash);
        return flash->target == first && p && p->state == Projectile::kFlying && !p->rayMode;
    }));
    layer->hud->designateTarget(second);
    EXPECT_EQ(flash->target, second) << "charging";

    ASSERT_TRUE(runUntil([&] { return beam(flash) && beam(flash)->rayMode; }, 1800));
    layer->hud->designateTarget(third);
    EXPECT_TRUE(beam(flash)->rayMode);
    EXPECT_TRUE(beam(flash)->isVisible()) << "the ray goes on";
}

} // namespace
