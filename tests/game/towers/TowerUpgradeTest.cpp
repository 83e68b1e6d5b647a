/*
 * Checks what an upgrade changes on a tower, how a player-designated target is taken and dropped,
 * the lanes of spread arrows, the beams of a level-3 ball tower, the look of a parvel tower that
 * may hide its body, and how anchor fragments pick obstacles. UpgradeEffects writes the upgrade
 * and buff effects into the fixture's event log, so count can find them next to the effects
 * RecordingEffects records.
 */
#include "TowerFixture.h"

#include "battle/Arrow.h"
#include "battle/Ball.h"
#include "battle/ParvelTower.h"

#include <set>

using namespace kestrel;

namespace {

const KSPoint kSite(300, 300);

class UpgradeEffects : public RecordingEffects {
public:
    explicit UpgradeEffects(std::vector<std::string>* log) : RecordingEffects(log), m_log(log) {}
    // The entry carries the level reached, such as "upgrade 2" after the first upgrade.
    void showUpgradeEffect(Tower* tower) override { m_log->push_back("upgrade " + std::to_string(tower->level)); }
    void showBuffBlink(KSPoint) override { m_log->push_back("buff"); }

private:
    std::vector<std::string>* m_log;
};

TEST_F(TowerTest, UpgradePricesRangeCountersAndAura)
{
    // The recorder becomes the model's effect layer, so upgrades and aura blinks end up in events.
    auto* effects = new UpgradeEffects(&events);
    effects->init();
    effects->autorelease();
    scene->addChild(effects, 4);
    model->effectLayer = effects;

    Tower* tower = build(49, kSite);
    ASSERT_NE(tower, nullptr);
    TowerDefine* define = tower->define;
    // The upgrade price is the next level's price; the sell price is 80% of what has been paid,
    // truncated.
    EXPECT_EQ(tower->getUpgradePrice(), define->getPrice(1));
    EXPECT_EQ(tower->getSellPrice(), static_cast<int>(define->getPrice(0) * 0.8));
    const int upgrades = model->usersData->getTowerUpdate();

    tower->upgrade();
    EXPECT_EQ(tower->level, 2);
    EXPECT_EQ(tower->rangeDiameter, static_cast<unsigned>(define->getRange(2)));
    EXPECT_EQ(model->usersData->getTowerUpdate(), upgrades + 1);
    EXPECT_EQ(count("upgrade 2"), 1);
    tower->upgrade();
    // At level 3 the upgrade price is 0, and the sell price now covers the prices of all three
    // levels.
    EXPECT_EQ(tower->getUpgradePrice(), 0);
    EXPECT_EQ(tower->getSellPrice(),
              static_cast<int>((define->getPrice(0) + define->getPrice(1) + define->getPrice(2)) * 0.8));

    // The level-3 bottle's aura reaches itself and its neighbour only.
    Tower* near = build(50, kSite + KSPoint(static_cast<float>(tower->rangeRadius) - 10, 0));
    Tower* far = build(50, kSite + KSPoint(static_cast<float>(tower->rangeRadius) * 2 + 100, 0));
    ASSERT_TRUE(near && far);
    // One aura tick gives a 0.3 bonus to the bottle and to its neighbour, with one buff blink for
    // each.
    tower->auraTick(0);
    EXPECT_FLOAT_EQ(tower->damageBonus, 0.3f);
    EXPECT_FLOAT_EQ(near->damageBonus, 0.3f);
    EXPECT_FLOAT_EQ(far->damageBonus, 0.0f);
    EXPECT_EQ(count("buff"), 2);
}

TEST_F(TowerTest, DesignatedTargetIsTakenInRangeAndDroppedOnlyByItsHolders)
{
    Tower* holder = build(49, kSite);
    Tower* bystander = build(49, kSite + KSPoint(0, 100));
    ASSERT_TRUE(holder && bystander);
    Goods* obstacle = addObstacle(5, kSite + KSPoint(40, 0), "Ob1");
    Creep* monster = addMonster(kSite + KSPoint(0, 110));
    bystander->setTarget(monster);

    // The holder takes the obstacle as its target while model->playerTarget names it and it is in
    // range.
    model->playerTarget = obstacle;
    holder->onTargetChanged(obstacle);
    EXPECT_EQ(holder->target, obstacle);
    model->playerTarget = nullptr;
    // Once the designation is cleared, the holder drops the obstacle; the bystander, which never
    // held it, keeps its monster.
    holder->onTargetChanged(obstacle);
    bystander->onTargetChanged(obstacle);
    EXPECT_EQ(holder->target, nullptr);
    EXPECT_EQ(bystander->target, monster);
}

TEST_F(TowerTest, ArrowSpreadIndexes)
{
    struct Row {
        int kind;
        int count;
        std::vector<int> lanes; // for j = count - 1 down to 0
    };
    // Kinds 60 and 62 give j itself; kind 57 gives lanes centred on 0, such as -1 and 1 for two
    // arrows.
    const Row rows[] = {
        {57, 1, {0}}, {57, 2, {-1, 1}}, {57, 3, {-1, 0, 1}}, {60, 2, {1, 0}}, {62, 3, {2, 1, 0}},
    };
    for (const Row& row : rows) {
        std::vector<int> lanes;
        for (int j = row.count - 1; j >= 0; --j)
            lanes.push_back(Arrow::spreadIndex(row.kind, row.count, j));
        EXPECT_EQ(lanes, row.lanes) << row.kind << " x" << row.count;
    }
}

TEST_F(TowerTest, LevelThreeBallPutsBeamsOnDistinctMonsters)
{
    Tower* tower = build(53, kSite, 3);
    ASSERT_NE(tower, nullptr);
    // Four monsters 40 units apart, each with a million hit points so the beams never kill them.
    for (int i = 0; i < 4; ++i)
        addMonster(kSite + KSPoint(-60.0f + 40.0f * static_cast<float>(i), 30), 1000000);
    // Counts the beams in flight and the distinct targets they hold.
    const auto flying = [&] {
        std::set<Goods*> targets;
        int beams = 0;
        // projectiles can be null before the first shot.
        for (uint32_t i = 0; tower->projectiles && i < tower->projectiles->count(); ++i) {
            Projectile* beam = tower->projectileAt(static_cast<int>(i));
            if (beam->state == Projectile::kFlying) {
                ++beams;
                targets.insert(beam->target);
            }
        }
        return std::make_pair(beams, targets.size());
    };
    // Three beams land on three distinct monsters even though four are in reach.
    ASSERT_TRUE(runUntil([&] { return flying().first == 3; }));
    EXPECT_EQ(flying().second, 3u);
    EXPECT_EQ(tower->projectiles->count(), 3u);
    // After another second the same three beams are still flying and the pool has not grown.
    for (int i = 0; i < 60; ++i)
        frame();
    EXPECT_EQ(flying().first, 3);
    EXPECT_EQ(static_cast<Ball*>(tower)->beamCount, 3);
}

TEST_F(TowerTest, ParvelWithoutHiddenBodyFightsWithItsHouseVisible)
{
    // Built by hand rather than through model->buildTower, so its range must be set with
    // updateRange.
    auto* parvel = dynamic_cast<ParvelTower*>(Tower::createWithType(65, 1));
    ASSERT_NE(parvel, nullptr);
    parvel->setPosition(kSite);
    parvel->updateRange();
    layer->addChild(parvel, 9);
    // With hidesBody false, the house stays opaque and the turret stays hidden while the tower
    // fights.
    parvel->hidesBody = false;
    addMonster(kSite + KSPoint(30, 0));
    parvel->searchTick(0);
    EXPECT_TRUE(parvel->active);
    EXPECT_EQ(parvel->getOpacity(), 255);
    EXPECT_FALSE(parvel->turret->isVisible());

    // With hidesBody true, the house fades out and the turret shows.
    parvel->hidesBody = true;
    parvel->searchTick(0);
    EXPECT_EQ(parvel->getOpacity(), 0);
    EXPECT_TRUE(parvel->turret->isVisible());
}

TEST_F(TowerTest, AnchorFragmentsStayInsideTheObstacleListAndAlternate)
{
    Tower* tower = build(61, kSite, 3);
    ASSERT_NE(tower, nullptr);
    Goods* only = addObstacle(5, KSPoint(700, 500), "Ob1");
    // The random source is fed zeros so the fragments' picks are fixed.
    random.values = {0, 0, 0};
    tower->launchFragments(kSite);
    int aimed = 0;
    for (uint32_t i = 0; i < tower->projectiles->count(); ++i) {
        Projectile* fragment = tower->projectileAt(static_cast<int>(i));
        EXPECT_TRUE(fragment->secondary);
        aimed += fragment->target == only ? 1 : 0;
    }
    // With a single obstacle, every fragment aims at it.
    EXPECT_EQ(aimed, 3);

    Goods* second = addObstacle(5, KSPoint(100, 500), "Ob2");
    for (uint32_t i = 0; i < tower->projectiles->count(); ++i)
        tower->projectileAt(static_cast<int>(i))->returnToPool();
    // Large pending hit points keep both obstacles open to every fragment.
    only->pendingHitPoints = second->pendingHitPoints = 1000000;
    random.values = {0, 0, 0};
    tower->launchFragments(kSite);
    std::vector<Goods*> picks;
    for (uint32_t i = 0; i < tower->projectiles->count(); ++i)
        picks.push_back(tower->projectileAt(static_cast<int>(i))->target);
    ASSERT_EQ(picks.size(), 3u);
    // With two obstacles and the same zero random values, neighbouring fragments take different
    // obstacles.
    EXPECT_NE(picks[0], picks[1]);
    EXPECT_NE(picks[1], picks[2]);
}

} // namespace
