/*
 * Checks a tower's firing cadence, its handling of a lost target, its projectile pool and its
 * damage, by driving the attack tick and the test clock by hand. The FireCadence fixture builds a
 * kind-49 tower with a target that cannot die and reads the level-1 fire interval in seconds. Its
 * helpers move the wall clock and the attack tick together, and they take the tower's elapsed
 * counter being set to exactly 1e-8 as the sign that a shot went off. A shot needs both scheduler
 * time and wall-clock time to pass, so the tests move each clock alone to show that neither is
 * enough by itself.
 */
#include "TowerFixture.h"

#include "core/KSScheduler.h"

using namespace kestrel;

namespace {

const KSPoint kSite(300, 300);

// Drives the attack tick by hand; true when this tick fired.
class FireCadence : public TowerTest {
protected:
    void SetUp() override
    {
        TowerTest::SetUp();
        tower = build(49, kSite);
        ASSERT_NE(tower, nullptr);
        // A million hit points keep the target alive through every shot these tests make; it
        // stands 50 units from the tower.
        tower->setTarget(addMonster(kSite + KSPoint(0, 50), 1000000));
        tower->attacking = true;
        // Scaled by 0.001 so it can be compared with the seconds that untilShot returns.
        interval = tower->define->getFireInterval(1) * 0.001;
    }

    bool tick(double seconds)
    {
        clock.advance(seconds);
        tower->attackTick(static_cast<float>(seconds));
        // After a shot the tower resets elapsed to exactly 1e-8, so the equality marks a shot on
        // this tick.
        return tower->elapsed == 1e-8;
    }

    // Ticks of 10 ms until a shot; the seconds it took.
    double untilShot(double scaleOfWallClock = 1.0)
    {
        double waited = 0.0;
        for (int i = 0; i < 1000; ++i) {
            waited += 0.01;
            // Each step gives the tick 10 ms of scheduler time but moves the wall clock 10 ms
            // divided by the scale; with a scale of 2, each step adds only 5 ms of wall-clock
            // time.
            clock.advance(0.01 / scaleOfWallClock);
            tower->attackTick(0.01f);
            if (tower->elapsed == 1e-8)
                return waited;
        }
        // The loop gives up after 1000 steps, 10 s of scheduler time; -1 can never lie near a
        // positive interval.
        return -1.0;
    }

    Tower* tower = nullptr;
    double interval = 0.0;
};

TEST_F(FireCadence, FirstShotAtOnceThenTheIntervalOnBothClocks)
{
    // A new tower's elapsed starts at 1000, so even a tick of zero seconds fires at once.
    ASSERT_TRUE(tick(0.0));
    // The shot's wall-clock time comes from the clock's record.
    EXPECT_DOUBLE_EQ(tower->lastFireTime, static_cast<double>(clock.getMicroseconds()) * 1e-6);
    EXPECT_NE(tower->lastFireTime, 0.0);
    // The 15 ms tolerance covers the 10 ms step size.
    EXPECT_NEAR(untilShot(), interval, 0.015);

    // Scheduler time alone is not enough: the wall clock stands still.
    for (int i = 0; i < 100; ++i)
        tower->attackTick(0.01f);
    // A hundred 10 ms ticks add 1 s of scheduler time and no wall-clock time, so there is no shot.
    EXPECT_NE(tower->elapsed, 1e-8);
    // Wall-clock time alone is not enough either.
    tower->elapsed = 1e-8;
    // With elapsed reset by hand, only the wall clock moves; an unchanged lastFireTime shows that
    // no shot was made.
    const double lastShot = tower->lastFireTime;
    clock.advance(interval * 3);
    tower->attackTick(0.0f);
    EXPECT_EQ(tower->lastFireTime, lastShot);
}

TEST_F(FireCadence, TimeScaleTwoHalvesTheWallClockNeedAndSpeedUpHalvesTheInterval)
{
    ASSERT_TRUE(tick(0.0));
    // At a time scale of 2 the scheduler counts twice the wall-clock time that passes.
    director->getScheduler()->m_fTimeScale = 2.0f;
    // Scheduler seconds run twice as fast as the wall clock.
    EXPECT_NEAR(untilShot(2.0), interval, 0.015);
    // untilShot(2.0) still moves the wall clock only 5 ms per step, so the tolerance widens to 25
    // ms for the longer wait.
    director->getScheduler()->m_fTimeScale = 1.0f;
    // At scale 1 the same wall-clock pace is too slow: twice the time.
    EXPECT_NEAR(untilShot(2.0), interval * 2, 0.025);

    // A factor of 0.5 halves the wait between shots; for example, 1.0 s becomes 0.5 s.
    model->fireIntervalFactor = 0.5f;
    EXPECT_NEAR(untilShot(), interval * 0.5, 0.015);
    model->fireIntervalFactor = 1.0f;
}

TEST_F(FireCadence, LostTargetStopsTheTickAndSearchesAgain)
{
    Goods* target = tower->target;
    // A pendingHitPoints of 0 means the damage already in flight will kill the target, so the tick
    // stops attacking instead of firing.
    target->pendingHitPoints = 0;
    EXPECT_FALSE(tick(0.1));
    EXPECT_FALSE(tower->attacking);
    target->pendingHitPoints = 10;
    // Now the pending value is positive but the monster is dead, and the tick must still not fire.
    target->hitPoints = 0;
    tower->attacking = true;
    EXPECT_FALSE(tick(0.1));
}

TEST_F(TowerTest, TowerTurnsFiresAndItsShotHomesHitsAndReturnsToThePool)
{
    Tower* tower = build(49, kSite);
    ASSERT_NE(tower, nullptr);
    Creep* monster = addMonster(kSite + KSPoint(80, 0), 100000);
    // The tower finds the monster through ordinary frames; a projectile appearing in the pool
    // shows that it aimed.
    ASSERT_TRUE(runUntil([&] { return tower->projectiles->count() > 0; }));
    auto* shot = tower->projectileAt(0);
    EXPECT_EQ(shot->getParent(), layer);
    // Projectiles are children of the battle layer, not of the tower, at the tower's projectile
    // z-order.
    EXPECT_EQ(shot->getZOrder(), Tower::kProjectileZ);
    // A monster stands still; the turret ends up facing it (90 degrees).
    EXPECT_NEAR(tower->turret->getRotation(), 90.0f, 1.0f);

    const int damage = tower->define->getDamage(1);
    ASSERT_TRUE(runUntil([&] { return monster->hitPoints < 100000; }));
    // One hit removes exactly the level-1 damage; after it, the projectile goes back to free,
    // drops its target and hides.
    EXPECT_EQ(monster->hitPoints, 100000 - damage);
    EXPECT_EQ(shot->state, Projectile::kFree);
    EXPECT_EQ(shot->target, nullptr);
    EXPECT_FALSE(shot->isVisible());

    // Later shots reuse the same projectile.
    ASSERT_TRUE(runUntil([&] { return monster->hitPoints <= 100000 - 3 * damage; }));
    // After three hits the pool still holds one projectile, so every shot reused the freed one;
    // with nothing in flight, pending equals actual hit points.
    EXPECT_EQ(tower->projectiles->count(), 1u);
    EXPECT_EQ(monster->pendingHitPoints, monster->hitPoints);
}

TEST_F(TowerTest, PoolGrowsOnlyWhileEveryProjectileIsBusy)
{
    Tower* tower = build(49, kSite);
    ASSERT_NE(tower, nullptr);
    // prepareProjectile needs a target.
    tower->setTarget(addMonster(kSite + KSPoint(0, 40)));
    for (int i = 0; i < 5; ++i) {
        // Each prepared projectile is marked flying, so none is free and the next call has to add
        // one.
        tower->prepareProjectile(false);
        tower->projectileAt(tower->preparedIndex)->state = Projectile::kFlying;
    }
    EXPECT_EQ(tower->projectiles->count(), 5u);
    // Freeing slot 2 makes the next prepare reuse that slot instead of growing the pool.
    tower->projectileAt(2)->returnToPool();
    tower->prepareProjectile(false);
    EXPECT_EQ(tower->preparedIndex, 2);
    EXPECT_EQ(tower->projectiles->count(), 5u);
    // Out-of-range remembered indexes still give one bounded turn.
    tower->firingIndex = 99;
    EXPECT_EQ(tower->findProjectile(Projectile::kReserved, false), 2);
    // No slot is free (four are flying, one is reserved), so a search starting from -7 ends with
    // -1.
    tower->preparedIndex = -7;
    EXPECT_EQ(tower->findProjectile(Projectile::kFree, false), -1);
}

TEST_F(TowerTest, DamageByKindLevelAndBonus)
{
    struct Row {
        int kind;
        int level;
        float bonus;
        int expected;
    };
    // The bonus multiplies the base damage: kind 49 at level 3 does 100, and with a bonus of 0.3
    // it does 130.
    const Row rows[] = {
        {49, 1, 0.0f, 60}, {49, 2, 0.0f, 80}, {49, 3, 0.0f, 100}, {49, 3, 0.3f, 130}, {51, 3, 0.0f, 350}, {50, 1, 0.3f, 39},
    };
    int i = 0;
    for (const Row& row : rows) {
        // Each tower stands 5 units further along so the sites do not collide.
        Tower* tower = build(row.kind, kSite + KSPoint(0, static_cast<float>(i++) * 5), row.level);
        ASSERT_NE(tower, nullptr);
        tower->damageBonus = row.bonus;
        Creep* monster = addMonster(kSite + KSPoint(40, 0), 10000);
        tower->setTarget(monster);
        tower->prepareProjectile(false);
        // Calling hit directly applies the damage without waiting for a flight.
        tower->projectileAt(tower->preparedIndex)->hit();
        EXPECT_EQ(monster->hitPoints, 10000 - row.expected) << row.kind << " level " << row.level;
        // Stops this tower's own ticks so it does not shoot at the monsters of later rows.
        tower->unscheduleAllSelectors();
    }
}

} // namespace
