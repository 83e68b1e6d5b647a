/*
 * Checks how hurt applies damage and side effects to monsters, the boss, gates and obstacles: kill
 * accounting, boss gold, poison, gate fire stages and tip, explosions, area splash and a
 * chance-based mark. Targets are built on the fixture's layer; obstacles are also added to
 * model->obstacles so area effects find them. hurt takes a tower definition, a level and a factor
 * that scales the direct damage. Effects that finish over time are followed with frame or
 * runUntil, and aliveCount, money and the cleared-object count show whether a kill was booked
 * once.
 */
#include "TowerFixture.h"

#include "defs/ExPower.h"

#include <gtest/gtest.h>

using namespace kestrel;

namespace {
// Looks up a tower definition by kind; the static cast assumes getDefine returns a TowerDefine for
// these kinds.
TowerDefine* towerKind(DataModel* model, int kind) { return static_cast<TowerDefine*>(model->getDefine(kind)); }
} // namespace

TEST_F(TowerTest, LevelOneDealsTheFirstDamageAndASecondKillerOnlyFindsItDead)
{
    TowerDefine* bottle = towerKind(model, 49);
    Creep* creep = addMonster(KSPoint(300, 300), 1000);
    // Factor 1 deals exactly the definition's level-1 damage.
    creep->hurt(bottle, 1, 1.0f);
    EXPECT_EQ(creep->hitPoints, 1000 - bottle->getDamage(1));

    creep->hitPoints = 1;
    const int alive = model->aliveCount;
    EXPECT_TRUE(creep->hurt(bottle, 1, 1.0f));
    const int moneyAfterKill = model->getMoney();
    // A second hurt on the dead creep also returns true but pays no more money.
    EXPECT_TRUE(creep->hurt(bottle, 1, 1.0f));
    EXPECT_EQ(model->getMoney(), moneyAfterKill);
    ASSERT_TRUE(runUntil([&] { return model->aliveCount == alive - 1; }));
    // The alive count dropped by one once and must stay there through 60 more frames.
    for (int i = 0; i < 60; ++i)
        frame();
    EXPECT_EQ(model->aliveCount, alive - 1);
}

TEST_F(TowerTest, TheBossPaysAtLeastOneGoldForEveryHitItSurvives)
{
    Creep* boss = addMonster(KSPoint(300, 300), 1000000, Creep::kBossKind);
    TowerDefine* bottle = towerKind(model, 49);
    for (float factor : {0.001f, 100.0f}) {
        const int before = model->getMoney();
        EXPECT_FALSE(boss->hurt(bottle, 1, factor));
        // The boss pays factor x damage x 0.01 gold, truncated, but at least 1: with damage 10,
        // factor 100 pays 10 and factor 0.001 pays 0, raised to 1.
        const int share = static_cast<int>(factor * static_cast<float>(bottle->getDamage(1)) * 0.01f);
        EXPECT_EQ(model->getMoney() - before, std::max(1, share)) << factor;
    }
}

TEST_F(TowerTest, PoisonRenewedKeepsOneTickAndItsKillLeavesTheField)
{
    TowerDefine* poison = towerKind(model, 57);
    ASSERT_NE(poison, nullptr);
    ASSERT_GT(poison->effectTickTime, 0.0);
    Creep* creep = addMonster(KSPoint(300, 300), 100000);
    const int alive = model->aliveCount;

    // Factor 0 deals no direct hit, only poison at the level-1 effect's amount per tick.
    creep->hurt(poison, 1, 0.0f);
    const int ticks = creep->poisonTicks;
    EXPECT_GT(ticks, 0);
    EXPECT_EQ(creep->poisonDamage, poison->getEffect(1)->amount);
    // The tick interval in frames at 60 per second, plus one, lets exactly one poison tick land.
    for (int i = 0; i < 1 + static_cast<int>(poison->effectTickTime * 60.0); ++i)
        frame();
    const int afterOneTick = creep->hitPoints;
    EXPECT_EQ(afterOneTick, 100000 - creep->poisonDamage);
    creep->hurt(poison, 1, 0.0f);
    // Renewing the poison resets the tick count to its start value rather than adding to it.
    EXPECT_EQ(creep->poisonTicks, ticks);

    creep->hitPoints = creep->pendingHitPoints = 1;
    // At 1 hit point the next poison tick kills, and the creep then leaves the field.
    ASSERT_TRUE(runUntil([&] { return model->aliveCount == alive - 1; }));
    EXPECT_TRUE(creep->dead);
    // The running-effects counter reads -100 once the creep has left.
    EXPECT_EQ(creep->runningEffects, -100);
}

TEST_F(TowerTest, GateFireShowsEachStageOnlyWhenFirstEntered)
{
    struct Case {
        std::vector<int> percents;
        std::vector<int> stages;
    };
    // Each case lowers a 100-point gate to each percent in turn and expects the stage listed
    // beside it; 75 then 65 both show stage 2.
    const Case cases[] = {{{90, 20}, {0, 3}}, {{90, 70, 50}, {0, 2, 1}}, {{75, 65}, {2, 2}}};
    TowerDefine* bottle = towerKind(model, 49);
    for (const Case& c : cases) {
        Goods* gate = Goods::create(Goods::kGateKind, 1.0f, "Gate", "Gate");
        ASSERT_NE(gate, nullptr);
        layer->addChild(gate, 5);
        gate->hitPoints = gate->pendingHitPoints = gate->maxHitPoints = 100;
        for (size_t i = 0; i < c.percents.size(); ++i) {
            const float damage = static_cast<float>(gate->hitPoints - c.percents[i]);
            // The factor makes factor x level-1 damage equal the gap: from 100 to 90 with damage
            // 20 it is 0.5.
            gate->hurt(bottle, 1, damage / static_cast<float>(bottle->getDamage(1)));
            EXPECT_EQ(gate->hitPoints, c.percents[i]);
            EXPECT_EQ(gate->fireStage, c.stages[i]) << c.percents[i];
        }
        gate->removeFromParentAndCleanup(true);
    }
}

TEST_F(TowerTest, TheGateTipGoesAtTheFirstHitAfterIt)
{
    Goods* gate = Goods::create(Goods::kGateKind, 1.0f, "Gate", "Gate");
    ASSERT_NE(gate, nullptr);
    layer->addChild(gate, 5);
    gate->hitPoints = gate->pendingHitPoints = gate->maxHitPoints = 100000;
    // A tip child and the pending flag stand for a showing tip; the first hit must remove both.
    gate->addChild(KSSprite::create(), 1, Goods::kGateTipTag);
    model->gateTipPending = true;
    gate->hurt(towerKind(model, 49), 1, 1.0f);
    EXPECT_EQ(gate->getChildByTag(Goods::kGateTipTag), nullptr);
    EXPECT_FALSE(model->gateTipPending);
    gate->removeFromParentAndCleanup(true);
}

// On a gate level the towers aim at the gate as the level's boss, but it
// stands among the obstacles: a blast takes it once, as an obstacle.
TEST_F(TowerTest, ABlastTakesTheGateOnceAsAnObstacle)
{
    MapLevel* gateLevel = makeLevel(3, 1, entries({new MonsterList(1, 18, 1, 1.0f)}), true, 100000);
    useLevel(2, gateLevel);
    // With this gate level in place and set as the level record, the model treats the gate as its
    // boss, as the assertion below checks.
    model->levelRecord = gateLevel;
    Tower* sun = build(52, KSPoint(300, 300));
    ASSERT_NE(sun, nullptr);
    // The gate stands inside the sun tower's range, at half its radius.
    Goods* gate = addObstacle(Goods::kGateKind, KSPoint(300, 300 + static_cast<float>(sun->rangeRadius) * 0.5f), "DB1Ob1");
    gate->hitPoints = gate->pendingHitPoints = gate->maxHitPoints = 100000;
    ASSERT_EQ(model->bossOrGate(), gate);
    ASSERT_TRUE(runUntil([&] { return gate->hitPoints < 100000; }));
    // Only one level-1 damage is taken, though the gate is both the towers' boss and an obstacle.
    EXPECT_EQ(100000 - gate->hitPoints, towerKind(model, 52)->getDamage(1));
}

TEST_F(TowerTest, AnObstacleWithoutMaximumGetsNoBar)
{
    Goods* rock = Goods::create(5, 1.0f, "Rock", "Rock");
    ASSERT_NE(rock, nullptr);
    layer->addChild(rock, 5);
    rock->hitPoints = 5;
    rock->maxHitPoints = 0;
    rock->updateHealthBar();
    // With a maximum of 0 no health bar is added.
    EXPECT_EQ(rock->getChildByTag(Goods::kBarTag), nullptr);
    rock->removeFromParentAndCleanup(true);
}

TEST_F(TowerTest, ExplosionPaysAnObstacleAlreadyDyingOnlyOnceAndLeavesABuildSite)
{
    Goods* bomb = Goods::create(5, 1.0f, "Bomb", "Bomb");
    Goods* dying = Goods::create(5, 1.0f, "Dying", "Dying");
    Goods* standing = Goods::create(5, 1.0f, "Standing", "Standing");
    Goods* far = Goods::create(5, 1.0f, "Far", "Far");
    int at = 0;
    for (Goods* g : {bomb, dying, standing, far}) {
        // Three obstacles 20 px apart from (200,300) and one far away at (900,100).
        g->setPosition(at == 3 ? KSPoint(900, 100) : KSPoint(200.0f + 20.0f * static_cast<float>(at), 300));
        g->hitPoints = g->pendingHitPoints = 10;
        layer->addChild(g, 5);
        model->obstacles->addObject(g);
        ++at;
    }
    bomb->maxHitPoints = 100;
    // Killed a moment ago, its hit effect still running.
    dying->hitPoints = 0;
    dying->dead = true;
    // dying already counts as dead with one effect running, so the explosion must not clear and
    // pay it again.
    dying->runningEffects = 1;
    const int sites = static_cast<int>(model->buildSites->count());
    const int cleared = model->usersData->getClearObjects();

    bomb->explode();
    // One clear is counted, for standing; dying stays in the list and far is out of reach.
    EXPECT_EQ(model->usersData->getClearObjects(), cleared + 1);
    EXPECT_EQ(model->obstacles->indexOfObject(standing), UINT32_MAX);
    EXPECT_NE(model->obstacles->indexOfObject(dying), UINT32_MAX);
    EXPECT_NE(model->obstacles->indexOfObject(far), UINT32_MAX);
    // Clearing an obstacle adds at least one build site.
    EXPECT_GE(static_cast<int>(model->buildSites->count()), sites + 1);
}

TEST_F(TowerTest, ATargetWithTwoRunningEffectsLeavesOnceAfterTheLast)
{
    Creep* creep = addMonster(KSPoint(300, 300), 1);
    const int alive = model->aliveCount;
    creep->hitPoints = 0;
    creep->runningEffects = 2;
    // With no hit points left and two effects running, the first finish only counts down; the
    // second removes the creep, after which further finishes change nothing.
    creep->onEffectFinished();
    EXPECT_EQ(model->aliveCount, alive);
    creep->onEffectFinished();
    EXPECT_EQ(model->aliveCount, alive - 1);
    creep->onEffectFinished();
    EXPECT_EQ(model->aliveCount, alive - 1);
    EXPECT_EQ(creep->runningEffects, -100);
}

TEST_F(TowerTest, AMarkedMonsterIsStruckOncePerSlow)
{
    TowerDefine* fish = towerKind(model, 60);
    ASSERT_NE(fish, nullptr);
    // The level-1 effect gives the strike damage and the slow's multiplier.
    ExPower* effect = fish->getEffect(1);
    ASSERT_NE(effect, nullptr);
    Creep* creep = addMonster(KSPoint(300, 300), 100000);

    // Above the chance: neither mark nor strike.
    random.values = {99};
    creep->hurt(fish, 1, 0.0f);
    EXPECT_FALSE(creep->markedBy60);
    EXPECT_EQ(creep->hitPoints, 100000);

    // A draw of 0 falls within the chance: the creep is marked, struck for the effect amount and
    // slowed.
    random.values = {0};
    creep->hurt(fish, 1, 0.0f);
    EXPECT_TRUE(creep->markedBy60);
    EXPECT_TRUE(creep->struckBy60);
    EXPECT_EQ(creep->hitPoints, 100000 - effect->amount);
    EXPECT_FLOAT_EQ(creep->speedFactor, static_cast<float>(effect->multiplier));

    // A second hit while marked does not strike again.
    creep->hurt(fish, 1, 0.0f);
    EXPECT_EQ(creep->hitPoints, 100000 - effect->amount);

    // endSlow clears both flags, so the next hit marks and strikes anew.
    creep->endSlow();
    EXPECT_FALSE(creep->markedBy60);
    EXPECT_FALSE(creep->struckBy60);
    creep->hurt(fish, 1, 0.0f);
    EXPECT_EQ(creep->hitPoints, 100000 - 2 * effect->amount);
}

TEST_F(TowerTest, AreaDamageAloneClearsAnObstacleWithItsRewards)
{
    TowerDefine* star = towerKind(model, 51);
    ExPower* effect = star->getEffect(1);
    ASSERT_NE(effect, nullptr);
    const int splash = effect->amount;
    // The splash must exceed 1 so that near, left with exactly that many hit points, is killed by
    // it.
    ASSERT_GT(splash, 1);
    Goods* hit = Goods::create(5, 1.0f, "Hit", "Hit");
    Goods* near = Goods::create(5, 1.0f, "Near", "Near");
    Goods* far = Goods::create(5, 1.0f, "Far", "Far");
    // 0.71 x diameter is the splash reach; near sits 1 px inside it, and far 10 px beyond it and
    // 10 px off the axis.
    const float inside = 0.71f * static_cast<float>(effect->diameter) - 1.0f;
    const KSPoint places[] = {{300, 300}, {300 + inside, 300}, {300 + inside + 10, 300 + 10}};
    int i = 0;
    for (Goods* g : {hit, near, far}) {
        g->setPosition(places[i++]);
        g->hitPoints = g->pendingHitPoints = g->maxHitPoints = 100000;
        layer->addChild(g, 5);
        model->obstacles->addObject(g);
    }
    near->hitPoints = splash;
    const int money = model->getMoney();
    const int cleared = model->usersData->getClearObjects();

    // The direct hit takes the level-1 damage, while the splash alone kills near, counts one clear
    // and pays money.
    hit->hurt(star, 1, 1.0f);
    EXPECT_EQ(hit->hitPoints, 100000 - star->getDamage(1));
    EXPECT_EQ(far->hitPoints, 100000);
    EXPECT_LT(near->hitPoints, 1);
    EXPECT_EQ(model->usersData->getClearObjects(), cleared + 1);
    EXPECT_GT(model->getMoney(), money);
    // near leaves the obstacle list some frames after its death.
    ASSERT_TRUE(runUntil([&] { return model->obstacles->indexOfObject(near) == UINT32_MAX; }));
    EXPECT_NE(model->obstacles->indexOfObject(far), UINT32_MAX);
}

// Area damage takes the record's damage value within 0.71 x its diameter, for monsters and by level.
TEST_F(TowerTest, AreaDamageUsesTheRecordsDamageValueAndDiameter)
{
    struct Row {
        int kind;
        int level;
    };
    const Row rows[] = {{51, 1}, {51, 3}, {58, 2}, {61, 1}, {65, 1}};
    for (const Row& row : rows) {
        TowerDefine* tower = towerKind(model, row.kind);
        ExPower* effect = tower->getEffect(row.level);
        ASSERT_NE(effect, nullptr) << row.kind;
        ASSERT_GT(effect->diameter, 0u) << row.kind;
        const float radius = 0.71f * static_cast<float>(effect->diameter);
        // The pointer difference gives the row index, so each row has its own spot: the third row
        // sits at x 280.
        const KSPoint at(200.0f + 40.0f * static_cast<float>(&row - rows), 300);
        Creep* hit = addMonster(at, 100000);
        // One monster 1 px inside and one 1 px outside 0.71 x diameter from the struck one.
        Creep* near = addMonster(at + KSPoint(0, radius - 1.0f), 100000);
        Creep* far = addMonster(at + KSPoint(0, radius + 1.0f), 100000);
        hit->hurt(tower, row.level, 1.0f);
        // The splash removes the effect's amount, not the definition's damage, from both hit and
        // pending hit points.
        EXPECT_EQ(near->hitPoints, 100000 - effect->amount) << row.kind << " L" << row.level;
        EXPECT_EQ(near->pendingHitPoints, 100000 - effect->amount) << row.kind << " L" << row.level;
        EXPECT_EQ(far->hitPoints, 100000) << row.kind << " L" << row.level;
        // All three vanish so the next row starts with no monsters of this one.
        for (Creep* c : {hit, near, far})
            c->vanish();
    }
}
