/*
 * Exercises each projectile type's damage step with little or no flight: piercing fans, beam balls
 * with critical ticks, charging flash lights, sun blasts and arrows with their spread.
 * reservedShot takes a pooled shot already aimed at a target; tests then set its position, size or
 * state by hand and call the step method directly. Only the arrows run fixture frames to their
 * hit. Random draws come from the fixture's random source, and towers are built by kind number at
 * a fixed site.
 */
#include "TowerFixture.h"

#include "battle/Ball.h"
#include "battle/BallProj.h"
#include "battle/ArrowProj.h"
#include "battle/FanProj.h"
#include "battle/SunProj.h"
#include "battle/FlashLight.h"
#include "battle/FlashLightProj.h"
#include "defs/ExPower.h"

using namespace kestrel;

namespace {

const KSPoint kSite(300, 300);

// A shot of the tower's pool, reserved for the target and not yet launched.
template <typename Shot> Shot* reservedShot(Tower* tower, Goods* target)
{
    tower->setTarget(target);
    // setTarget must come first: prepareProjectile(false) reserves a shot for the current target
    // and stores its pool slot in preparedIndex.
    tower->prepareProjectile(false);
    // The cast yields null if the pooled shot is not a Shot, which each caller asserts against.
    return dynamic_cast<Shot*>(tower->projectileAt(tower->preparedIndex));
}

TEST_F(TowerTest, PiercingShotHitsOneMonsterPerTickAndEachOnlyOnce)
{
    Tower* tower = build(54, kSite);
    ASSERT_NE(tower, nullptr);
    const KSPoint spot(400, 300);
    Creep* first = addMonster(spot, 10000);
    Creep* second = addMonster(spot + KSPoint(5, 0), 10000);
    auto* fan = reservedShot<FanProj>(tower, first);
    ASSERT_NE(fan, nullptr);
    fan->setContentSize(KSSize(40, 40));
    fan->state = Projectile::kFlying;
    // Sized 40 x 40, marked flying and placed on the spot, the fan overlaps both monsters 5 px
    // apart.
    fan->setPosition(spot);
    const int damage = tower->define->getDamage(1);

    // Each pierceTick damages at most one monster it has not hit yet: the first now, the second on
    // the next tick, neither twice.
    fan->pierceTick(0.1f);
    EXPECT_EQ(first->hitPoints, 10000 - damage);
    EXPECT_EQ(second->hitPoints, 10000);
    fan->pierceTick(0.1f);
    EXPECT_EQ(first->hitPoints, 10000 - damage);
    EXPECT_EQ(second->hitPoints, 10000 - damage);
    EXPECT_EQ(second->pendingHitPoints, 10000 - damage);

    // At x -100 the fan is off the field, and the next tick frees it: hidden, its target cleared
    // and its hit list dropped.
    fan->setPosition(KSPoint(-100, 300));
    fan->pierceTick(0.1f);
    EXPECT_EQ(fan->state, Projectile::kFree);
    EXPECT_FALSE(fan->isVisible());
    EXPECT_EQ(fan->target, nullptr);
    EXPECT_EQ(fan->hitList, nullptr);
}

TEST_F(TowerTest, BallBeamCriticalTicksFollowTheRandomSource)
{
    Tower* tower = build(53, kSite);
    ASSERT_NE(tower, nullptr);
    Creep* monster = addMonster(kSite + KSPoint(0, 40), 100000);
    auto* beam = reservedShot<BallProj>(tower, monster);
    ASSERT_NE(beam, nullptr);
    beam->launch();
    // Twenty zero draws feed the rolls made by the nine ticks.
    random.values.assign(20, 0);
    std::vector<int> dealt;
    for (int i = 0; i < 9; ++i) {
        const int before = monster->hitPoints;
        beam->damageTick(0.1f);
        dealt.push_back(before - monster->hitPoints);
    }
    // 1.5 x 10 a tick; from the 6th tick a x3 critical every other tick here.
    EXPECT_EQ(dealt, (std::vector<int>{15, 15, 15, 15, 15, 15, 45, 15, 45}));
    // No damage is left pending after the ticks.
    EXPECT_EQ(monster->pendingHitPoints, monster->hitPoints);
}

TEST_F(TowerTest, FlashLightChargeCarriesToTheNextTargetAndTheRayEndsIt)
{
    Tower* tower = build(56, kSite);
    ASSERT_NE(tower, nullptr);
    // Kind 56 is built as a FlashLight, whose beamCount counts charge ticks.
    auto* light = static_cast<FlashLight*>(tower);
    Creep* first = addMonster(kSite + KSPoint(0, 40), 1000000);
    auto* beam = reservedShot<FlashLightProj>(tower, first);
    ASSERT_NE(beam, nullptr);
    tower->shoot();
    for (int i = 0; i < 10; ++i)
        beam->damageTick(0.1f);
    EXPECT_EQ(light->beamCount, 10);
    // Stopping fire keeps the 10-tick charge, which carries over to the next shot.
    beam->stopFire();
    EXPECT_EQ(light->beamCount, 10);

    Creep* second = addMonster(kSite + KSPoint(0, -40), 1000000);
    beam = reservedShot<FlashLightProj>(tower, second);
    ASSERT_NE(beam, nullptr);
    tower->shoot();
    // One charge tick per 0.1 s tick: a fire interval of 2000 would need 20 ticks, counted on from
    // the carried 10.
    const int chargeTicks = tower->define->getFireInterval(1) / 100;
    while (light->beamCount < chargeTicks)
        beam->damageTick(0.1f);
    EXPECT_FALSE(beam->rayMode);
    // The tick after the charge is full switches to ray mode.
    beam->damageTick(0.1f);
    EXPECT_TRUE(beam->rayMode);
    const int rayTicks = static_cast<int>(tower->define->getEffect(1)->duration);
    // The ray lasts the level-1 effect's duration in ticks; this runs all but the last, which ends
    // the ray, resets the charge to 0 and frees the shot.
    for (int i = 1; i < rayTicks && beam->rayMode; ++i)
        beam->damageTick(0.1f);
    EXPECT_TRUE(beam->rayMode);
    beam->damageTick(0.1f);
    EXPECT_FALSE(beam->rayMode);
    EXPECT_EQ(light->beamCount, 0);
    EXPECT_EQ(beam->state, Projectile::kFree);
}

TEST_F(TowerTest, SunBlastReachesMonstersByDistanceAndTheBossOnlyWithinTheRadius)
{
    Tower* tower = build(52, kSite);
    ASSERT_NE(tower, nullptr);
    const float radius = static_cast<float>(tower->rangeRadius);
    Creep* inside = addMonster(kSite + KSPoint(radius - 5, 0), 10000);
    const float width = inside->boundingBox().size.width;
    Creep* edge = addMonster(kSite + KSPoint(0, radius + 0.3f * width), 10000);
    // The monster 0.3 of a body width past the radius is hit and the one 0.5 past is not, so for
    // monsters the reach extends past rangeRadius.
    Creep* outside = addMonster(kSite + KSPoint(-(radius + 0.5f * width), 0), 10000);
    Creep* boss = Creep::create(Creep::kBossKind);
    boss->hitPoints = boss->pendingHitPoints = 10000;
    boss->setPosition(kSite + KSPoint(0, -(radius + 1)));
    layer->addChild(boss, 8);
    // The boss stands 1 px beyond the radius and is registered as the model's boss; it must take
    // nothing.
    model->bossCreep = boss;
    auto* sun = reservedShot<SunProj>(tower, inside);
    ASSERT_NE(sun, nullptr);
    sun->setPosition(kSite);
    // A single area hit from the tower's site, after which the shot is free.
    sun->applyAreaDamage();
    const int damage = tower->define->getDamage(1);
    EXPECT_EQ(inside->hitPoints, 10000 - damage);
    EXPECT_EQ(edge->hitPoints, 10000 - damage);
    EXPECT_EQ(outside->hitPoints, 10000);
    EXPECT_EQ(boss->hitPoints, 10000);
    EXPECT_EQ(sun->state, Projectile::kFree);
}

TEST_F(TowerTest, ArrowStopsAtTheFirstMonsterOnItsLine)
{
    Tower* tower = build(57, kSite);
    ASSERT_NE(tower, nullptr);
    Creep* near = addMonster(kSite + KSPoint(60, 0), 10000);
    Creep* behind = addMonster(kSite + KSPoint(90, 0), 10000);
    auto* arrow = reservedShot<ArrowProj>(tower, near);
    ASSERT_NE(arrow, nullptr);
    arrow->setContentSize(KSSize(10, 30));
    tower->unscheduleAllSelectors();
    // With the tower's schedules stopped it fires nothing else, and spread 0 flies straight at the
    // target.
    arrow->launchWithSpread(0);
    ASSERT_TRUE(runUntil([&] { return arrow->state == Projectile::kFree; }));
    EXPECT_EQ(near->hitPoints, 10000 - tower->define->getDamage(1));
    // The monster 30 px behind on the same line is untouched.
    EXPECT_EQ(behind->hitPoints, 10000);
    EXPECT_EQ(arrow->target, nullptr);
}

// The spread step: kind 60 the fourth int of the record at the spread index, kind 62 the third int of the
// record of the level; the arrow turns by step x index from the line to its target.
TEST_F(TowerTest, ArrowSpreadStepComesFromTheEffectRecord)
{
    struct Row {
        int kind;
        int level;
        int spread;
    };
    // Kind, level and spread index per row; spread 0 turns the arrow by nothing whatever the step.
    const Row rows[] = {{60, 1, 1}, {60, 3, 0}, {62, 1, 3}, {62, 1, 1}, {62, 2, 5}, {62, 3, 11}};
    for (const Row& row : rows) {
        Tower* tower = build(row.kind, kSite, row.level);
        ASSERT_NE(tower, nullptr);
        tower->unscheduleAllSelectors();
        Creep* monster = addMonster(kSite + KSPoint(100, 0), 10000);
        auto* arrow = reservedShot<ArrowProj>(tower, monster);
        ASSERT_NE(arrow, nullptr);
        arrow->launchWithSpread(row.spread);
        const float step = row.kind == 60 ? static_cast<float>(tower->define->getEffect(row.spread + 1)->extra)
                                          : static_cast<float>(tower->define->getEffect(row.level)->duration);
        // The target lies straight to the right of the tower, so the unturned arrow shows rotation 90.
        EXPECT_NEAR(arrow->getRotation(), 90.0f - step * static_cast<float>(row.spread), 0.01f)
            << row.kind << " L" << row.level << " s" << row.spread;
        // The arrow and monster are stopped and removed and the tower sold, so the next row starts
        // on an empty site.
        arrow->stopAllActions();
        arrow->unscheduleAllSelectors();
        monster->vanish();
        EXPECT_GE(layer->sellTower(tower), 0);
    }
}

} // namespace
