/*
 * Checks which tower class each kind creates, the order in which a tower chooses its target, how
 * the range test treats monsters and obstacles of different shapes, and how pending hit points and
 * a sale steer a second tower. The target-order test builds one scene with monsters, a boss,
 * obstacles and a gate, then walks a table of rows. Each row changes the world a little before
 * calling findTarget, and the changes build up, so each row depends on the rows before it.
 */
#include "TowerFixture.h"

#include "battle/Arrow.h"
#include "battle/Ball.h"
#include "battle/FlashLight.h"
#include "battle/ParvelTower.h"

using namespace kestrel;

namespace {

const KSPoint kSite(300, 300);

TEST_F(TowerTest, CreateWithTypeMakesTheKindsClassOrNothing)
{
    // These kinds, and 0, give no tower.
    for (int kind : {48, 63, 66, 0})
        EXPECT_EQ(Tower::createWithType(kind, 1), nullptr) << kind;
    EXPECT_NE(dynamic_cast<Ball*>(Tower::createWithType(53, 1)), nullptr);
    EXPECT_NE(dynamic_cast<FlashLight*>(Tower::createWithType(56, 1)), nullptr);
    for (int kind : {57, 60, 62})
        EXPECT_NE(dynamic_cast<Arrow*>(Tower::createWithType(kind, 1)), nullptr) << kind;
    // Kind 64 is built at level 1 even though level 3 is asked for.
    Tower* parvel = Tower::createWithType(64, 3);
    ASSERT_NE(dynamic_cast<ParvelTower*>(parvel), nullptr);
    EXPECT_EQ(parvel->level, 1);
    Tower* bottle = Tower::createWithType(49, 2);
    ASSERT_NE(bottle, nullptr);
    EXPECT_TRUE(bottle->turns);
    EXPECT_FALSE(bottle->straightShot);
    // The starting elapsed of 1000 is what lets a new tower fire on its first tick.
    EXPECT_EQ(bottle->elapsed, 1000.0);
    EXPECT_EQ(bottle->firingIndex, -1);
    // Level 4 gives no tower.
    EXPECT_EQ(Tower::createWithType(49, 4), nullptr);
}

TEST_F(TowerTest, TargetChoiceOrder)
{
    Tower* tower = build(49, kSite);
    ASSERT_NE(tower, nullptr);
    // near lies inside the range radius; far, at three radii, lies outside it.
    const float near = static_cast<float>(tower->rangeRadius) * 0.5f;
    const float far = static_cast<float>(tower->rangeRadius) * 3.0f;
    Creep* doomed = addMonster(kSite + KSPoint(near, 0));
    Creep* first = addMonster(kSite + KSPoint(0, near));
    Creep* second = addMonster(kSite + KSPoint(-near, 0));
    Creep* outside = addMonster(kSite + KSPoint(far, 0));
    Creep* boss = Creep::create(Creep::kBossKind);
    boss->hitPoints = boss->pendingHitPoints = 5000;
    boss->setPosition(kSite + KSPoint(0, -near));
    layer->addChild(boss, 8);
    model->bossCreep = boss;
    Goods* obstacle = addObstacle(5, kSite + KSPoint(near, near), "Ob1");
    Goods* distantObstacle = addObstacle(5, kSite + KSPoint(far, far), "Ob2");
    // A pendingHitPoints of 0 marks doomed as already killed by shots in flight, so it is skipped
    // although it spawned first.
    doomed->pendingHitPoints = 0;
    // On a gate level the standing gate comes last, after the monsters.
    MapLevel* gateLevel = makeLevel(3, 1, entries({new MonsterList(1, 18, 1, 1.0f)}), true, 1000);
    useLevel(2, gateLevel);
    // The gate stands on the boss's spot, inside the range.
    Goods* gate = addObstacle(Goods::kGateKind, kSite + KSPoint(0, -near), "DB1Ob1");
    gate->hitPoints = gate->pendingHitPoints = 1000;

    struct Row {
        const char* what;
        Goods* designated;
        std::function<void()> change;
        Goods* expected;
    };
    // Changes build up row by row: the fifth row kills first and the sixth kills second, which
    // leaves only the boss.
    const Row rows[] = {
        {"first living monster in spawn order, pending 0 skipped", nullptr, [] {}, first},
        {"designated obstacle in range beats the monsters", obstacle, [] {}, obstacle},
        {"designated out of range is not taken", distantObstacle, [] {}, first},
        {"designated monster in range", second, [] {}, second},
        {"dead monster skipped", nullptr, [&] { first->hitPoints = 0; }, second},
        {"monsters out of range: the boss", nullptr, [&] { second->hitPoints = 0; }, boss},
        {"nothing in reach", nullptr, [&] { model->bossCreep = nullptr; }, nullptr},
        {"a gate level: the gate in range", nullptr, [&] { model->levelRecord = gateLevel; }, gate},
        {"a monster in range before the gate", nullptr, [&] { second->hitPoints = 1000; }, second},
        {"the boss before the gate", nullptr, [&] { second->hitPoints = 0; model->bossCreep = boss; }, boss},
        {"a fallen gate is no target", nullptr, [&] { model->bossCreep = nullptr; gate->hitPoints = 0; }, nullptr},
    };
    for (const Row& row : rows) {
        row.change();
        // The designation is set again on every row, so the rows with nullptr test the automatic
        // choice.
        model->playerTarget = row.designated;
        tower->findTarget();
        EXPECT_EQ(tower->target, row.expected) << row.what;
    }
    // The monster three radii away is never in range.
    EXPECT_FALSE(tower->isInRange(outside));
    model->playerTarget = nullptr;
}

TEST_F(TowerTest, RangeTestForMonstersRoundAndLongObstacles)
{
    Tower* tower = build(49, kSite);
    ASSERT_NE(tower, nullptr);
    const float radius = static_cast<float>(tower->rangeRadius);
    EXPECT_EQ(tower->rangeDiameter, static_cast<unsigned>(tower->define->getRange(1)));
    // The radius is 0.71 times the diameter, truncated; a diameter of 200 gives 142.
    EXPECT_EQ(tower->rangeRadius, static_cast<unsigned>(static_cast<float>(tower->rangeDiameter) * 0.71f));

    Creep* monster = addMonster(kSite);
    // A monster counts while its centre lies within the radius plus 0.6 × 0.42 of its width; the
    // test checks one unit on each side of that edge.
    const float monsterReach = radius + 0.6f * monster->getContentSize().width * 0.42f;
    monster->setPosition(kSite + KSPoint(monsterReach - 1, 0));
    EXPECT_TRUE(tower->isInRange(monster));
    monster->setPosition(kSite + KSPoint(monsterReach + 1, 0));
    EXPECT_FALSE(tower->isInRange(monster));

    Goods* square = addObstacle(5, kSite, "square");
    square->setContentSize(KSSize(100, 100));
    // For this 100 × 100 obstacle the edge lies between 41 and 43 units beyond the radius.
    square->setPosition(kSite + KSPoint(radius + 41, 0));
    EXPECT_TRUE(tower->isInRange(square));
    square->setPosition(kSite + KSPoint(radius + 43, 0));
    EXPECT_FALSE(tower->isInRange(square));

    // A long obstacle counts when the range's edge towards it lies inside it.
    Goods* log = addObstacle(5, kSite, "long");
    log->setContentSize(KSSize(200, 60));
    // A 200-wide obstacle centred 90 units past the radius still covers the range's edge, since
    // its half width is 100; at 110 units past the radius it no longer does.
    log->setPosition(kSite + KSPoint(radius + 90, 0));
    EXPECT_TRUE(tower->isInRange(log));
    log->setPosition(kSite + KSPoint(radius + 110, 0));
    EXPECT_FALSE(tower->isInRange(log));
    // A null target is never in range.
    EXPECT_FALSE(tower->isInRange(nullptr));
}

TEST_F(TowerTest, PendingHitPointsSteerASecondTowerAndTheSaleGivesThemBack)
{
    Tower* first = build(49, kSite);
    Tower* second = build(49, kSite + KSPoint(20, 0));
    ASSERT_TRUE(first && second);
    const int damage = first->define->getDamage(1);
    // The weak monster has exactly one shot's worth of hit points.
    Creep* weak = addMonster(kSite + KSPoint(0, 60), damage);
    Creep* other = addMonster(kSite + KSPoint(0, -60));

    first->findTarget();
    ASSERT_EQ(first->target, weak);
    first->prepareProjectile(false);
    // shoot takes the damage from pendingHitPoints at once, so the weak monster counts as doomed
    // before the hit lands.
    first->shoot();
    EXPECT_EQ(weak->pendingHitPoints, 0);
    second->findTarget();
    EXPECT_EQ(second->target, other);

    // The extra retain keeps the sold tower's object alive while its fields are checked; it is
    // released at the end.
    first->retain();
    const int sold = model->usersData->getTowerSell();
    // Selling counts the sale, gives the damage still in flight back to pendingHitPoints, drops
    // the pool and shows one cloud.
    first->sell();
    EXPECT_EQ(model->usersData->getTowerSell(), sold + 1);
    EXPECT_EQ(weak->pendingHitPoints, damage);
    EXPECT_EQ(first->projectiles, nullptr);
    EXPECT_EQ(count("cloud 1"), 1);
    second->findTarget();
    // With its hit points given back, the weak monster is again the first choice.
    EXPECT_EQ(second->target, weak);
    first->release();
}

} // namespace
