/*
 * Checks how monsters move and take status effects: per-segment durations from CreepSpeed,
 * waypoint stepping and facing, position prediction along a path, slows and stuns, and which
 * statuses override others. Most cases set a creep's path, waypoint index and speed table by hand
 * on the TowerTest fixture's model; the stun case runs fixture frames instead. Paths are arrays of
 * boxed points built by pathOf, and pointOf with expectPoint compare the points handed back.
 */
#include "TowerFixture.h"

#include "defs/ExPower.h"

#include <gtest/gtest.h>

using namespace kestrel;

namespace {
// Builds a path as an array of KSNumber-boxed points in the given order.
KSArray* pathOf(std::initializer_list<KSPoint> points)
{
    KSArray* path = KSArray::create();
    for (const KSPoint& p : points)
        path->addObject(KSNumber::valueWithKSPoint(p));
    return path;
}

// Unboxes a waypoint; a null box maps to (-1, -1), so a missing waypoint fails expectPoint rather
// than being dereferenced.
KSPoint pointOf(KSObject* box) { return box ? static_cast<KSNumber*>(box)->m_point : KSPoint(-1, -1); }

void expectPoint(KSPoint actual, KSPoint expected)
{
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
}
} // namespace

TEST(CreepSpeedTest, SegmentsTakeTheLongerAxisOverTheSpeed)
{
    // Horizontal, vertical, exact diagonal (y decides), leftwards and down.
    KSArray* path = pathOf({{0, 0}, {100, 0}, {100, 50}, {150, 100}, {50, 110}, {50, 10}});
    // At speed 50 each segment takes its larger axis distance over 50: 100 px right gives 2 s, 50
    // px up 1 s, the 50 x 50 diagonal 1 s, 100 left (and 10 across) 2 s, 100 down 2 s.
    CreepSpeed* table = CreepSpeed::create(50, path);
    const float expected[] = {2.0f, 1.0f, 1.0f, 2.0f, 2.0f};
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(table->getDuration(i), expected[i]) << i;
    // Index 5 is the last point with no segment after it and -1 lies before the path; both give 0.
    EXPECT_EQ(table->getDuration(5), 0.0f);
    EXPECT_EQ(table->getDuration(-1), 0.0f);

    // A speed of 0 gives a duration of 0 even for a 100 px segment.
    CreepSpeed* still = CreepSpeed::create(0, path);
    EXPECT_EQ(still->getDuration(0), 0.0f);
}

TEST_F(TowerTest, WaypointsEndOrWrapAndTurnTheMonster)
{
    Creep* creep = addMonster(KSPoint(0, 0));
    KSArray* path = pathOf({{0, 0}, {100, 0}, {100, 100}, {50, 100}, {0, 100}});
    creep->path = path;

    creep->waypointIndex = 0;
    // nextWaypoint advances waypointIndex and returns the new point; the step 0 to 1 lands on
    // (100,0), heading right, so the creep stays unflipped.
    ASSERT_NE(creep->nextWaypoint(false), nullptr);
    EXPECT_EQ(creep->waypointIndex, 1);
    EXPECT_FALSE(creep->flipped);
    // Vertical segment: the following point lies left.
    expectPoint(pointOf(creep->nextWaypoint(false)), KSPoint(100, 100));
    EXPECT_TRUE(creep->flipped);
    EXPECT_NE(creep->nextWaypoint(false), nullptr);
    EXPECT_EQ(creep->waypointIndex, 3);
    // With wrap off, stepping on from index 3 of the five points returns null.
    EXPECT_EQ(creep->nextWaypoint(false), nullptr);

    creep->waypointIndex = 3;
    // With wrap on, from index 3 the creep goes back to index 1 and gets (100,0), and the
    // rightward heading clears flipped.
    expectPoint(pointOf(creep->nextWaypoint(true)), KSPoint(100, 0));
    EXPECT_EQ(creep->waypointIndex, 1);
    EXPECT_FALSE(creep->flipped);

    creep->path = KSArray::create();
    creep->waypointIndex = 0;
    // An empty path gives null for both the next and the current waypoint, even with wrap on.
    EXPECT_EQ(creep->nextWaypoint(true), nullptr);
    EXPECT_EQ(creep->getCurrentWaypoint(), nullptr);
}

TEST_F(TowerTest, PredictionFollowsThePathAroundCornersAndStopsAtItsEnd)
{
    Creep* creep = addMonster(KSPoint(60, 0));
    KSArray* path = pathOf({{0, 0}, {100, 0}, {100, 200}, {0, 200}});
    creep->path = path;
    // At 40 px/s with waypointIndex 1, the creep at (60,0) is heading for (100,0), 40 px away.
    creep->speedTable = CreepSpeed::create(40, path);
    creep->waypointIndex = 1;

    // 0.5 s at 40 px/s is 20 px, so (60,0) becomes (80,0).
    expectPoint(creep->predictPosition(0.5f), KSPoint(80, 0));
    // 40 px to the corner (1 s), then 0.5 s up the next segment.
    expectPoint(creep->predictPosition(1.5f), KSPoint(100, 20));
    creep->speedFactor = 0.5f;
    // At half speed 0.5 s covers 10 px, giving (70,0).
    expectPoint(creep->predictPosition(0.5f), KSPoint(70, 0));

    creep->waypointIndex = 3;
    expectPoint(creep->predictPosition(1.0f), KSPoint(100, 200));

    // Standing without a speed table: where it is.
    creep->speedTable = nullptr;
    creep->waypointIndex = 1;
    expectPoint(creep->predictPosition(1.0f), KSPoint(60, 0));
}

TEST_F(TowerTest, HigherSlowsRenewALowerOneAndItsEndResetsTheLevels)
{
    auto* frost = static_cast<TowerDefine*>(model->getDefine(50));
    ASSERT_NE(frost, nullptr);
    Creep* creep = addMonster(KSPoint(300, 300), 100000);
    // Reads the speed multiplier of the frost definition's effect at a level.
    const auto factorAt = [&](int level) { return static_cast<float>(frost->getEffect(level)->multiplier); };

    // A level-2 hit sets the speed from level 2's multiplier, records the level minus one in slot
    // 0 and starts the tagged slow action.
    creep->hurt(frost, 2, 1.0f);
    EXPECT_FLOAT_EQ(creep->speedFactor, factorAt(2));
    EXPECT_EQ(creep->lastEffectLevels[0], 1);
    EXPECT_NE(creep->getActionByTag(Creep::kSlowTag), nullptr);

    // A lower level does not replace the running higher slow; the level-3 hit after it does, and
    // records 2.
    creep->hurt(frost, 1, 1.0f);
    EXPECT_FLOAT_EQ(creep->speedFactor, factorAt(2));
    creep->hurt(frost, 3, 1.0f);
    EXPECT_FLOAT_EQ(creep->speedFactor, factorAt(3));
    EXPECT_EQ(creep->lastEffectLevels[0], 2);

    // endSlow restores full speed and resets every recorded level to -1, so even a level-1 hit
    // applies again afterwards.
    creep->endSlow();
    EXPECT_FLOAT_EQ(creep->speedFactor, 1.0f);
    for (int level : creep->lastEffectLevels)
        EXPECT_EQ(level, -1);
    creep->hurt(frost, 1, 1.0f);
    EXPECT_FLOAT_EQ(creep->speedFactor, factorAt(1));
}

TEST_F(TowerTest, AStunHoldsTheMonsterUntilItEndsThenItWalksOn)
{
    Creep* creep = addMonster(KSPoint(0, 0));
    // Path 1 is replaced by a 600 px run to the right, then 100 px down.
    model->pathPoints1->removeAllObjects();
    for (KSPoint p : {KSPoint(0, 0), KSPoint(600, 0), KSPoint(600, 100)})
        model->pathPoints1->addObject(KSNumber::valueWithKSPoint(p));
    creep->path = model->pathPoints1;
    // The data model keeps the speed tables; monsters only point at them.
    creep->speedTable = CreepSpeed::create(60, model->pathPoints1);
    model->creepSpeeds1->addObject(creep->speedTable);
    creep->waypointIndex = 1;

    // A slow built from these values holds the creep still: after 30 frames it is still at (0,0).
    creep->applySlow(ExPower::create(0.0, 1, 0, 1u));
    for (int i = 0; i < 30; ++i)
        frame();
    expectPoint(creep->getPosition(), KSPoint(0, 0));
    // Within 120 more frames it must move on, at full speed and with the resume move tag.
    ASSERT_TRUE(runUntil([&] { return creep->getPosition().x > 0.0f; }, 120));
    EXPECT_FLOAT_EQ(creep->speedFactor, 1.0f);
    EXPECT_EQ(creep->moveTag, Creep::kResumeTag);
}

TEST_F(TowerTest, AStrongerStatusKeepsWeakerSlowsOffButNotTheFreeze)
{
    auto* frost = static_cast<TowerDefine*>(model->getDefine(50));
    Creep* creep = addMonster(KSPoint(300, 300), 100000);
    // The factor scales the direct damage, so 0 leaves only the level-1 slow and its status child
    // tagged -125.
    creep->hurt(frost, 1, 0.0f);
    const float slowed = creep->speedFactor;
    ASSERT_LT(slowed, 1.0f);
    ASSERT_TRUE(creep->hasActiveEffect(-125));

    // Kinds 54 and 55 at level 3 leave the weaker slow's factor in place.
    for (int kind : {54, 55}) {
        auto* tower = static_cast<TowerDefine*>(model->getDefine(kind));
        ASSERT_NE(tower, nullptr) << kind;
        creep->hurt(tower, 3, 0.0f);
        EXPECT_FLOAT_EQ(creep->speedFactor, slowed) << kind;
    }
    auto* freeze = static_cast<TowerDefine*>(model->getDefine(64));
    ASSERT_NE(freeze, nullptr);
    creep->hurt(freeze, 1, 0.0f);
    // The freeze overrides the slow with its own level-1 multiplier.
    EXPECT_FLOAT_EQ(creep->speedFactor, static_cast<float>(freeze->getEffect(1)->multiplier));
    // The freeze clears the slow's status from its rank down.
    ASSERT_NE(creep->getChildByTag(-125), nullptr);
    EXPECT_FALSE(creep->getChildByTag(-125)->isVisible());
}
