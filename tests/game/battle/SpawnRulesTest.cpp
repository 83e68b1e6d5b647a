/*
 * Tests how the battle model spawns monsters and clears obstacles. The cases cover hit-point
 * scaling by entry factor, theme, gate cycle, bonus and failures; per-path wave cursors; flying
 * groups placed from PATH marks; obstacles that turn into build sites, towers, extra time or a
 * win; bomb blasts; damage taken at the Parvel; skipped or clamped wave entries; and the reset of
 * reused pool monsters. Each test builds a level through the BattleTest fixture helpers, then
 * calls model or layer methods directly and inspects the monster pool. FlightMarks serves map
 * marks from an in-memory table.
 */
#include "BattleFixture.h"

#include "data/MapObjectSource.h"
#include "battle/Tower.h"
#include "defs/ObjectConfig.h"
#include "defs/TowerDefine.h"

#include <climits>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>

using namespace kestrel;

namespace {

using SpawnRulesTest = BattleTest;

// INT_MAX under the theme's 0.9, then through the float of the mercy step.
const int kSaturated = static_cast<int>(static_cast<float>(static_cast<int>(INT_MAX * 0.9)));

// Takes the pool's last object to be the monster just spawned.
Creep* lastSpawned(DataModel* model) { return static_cast<Creep*>(model->creepPool->lastObject()); }

TEST_F(SpawnRulesTest, HitPointsByFactorThemeGateCycleAndMercy)
{
    // gate and cycle put the level in its repeating gate mode, bonus is written to endlessBonusHp,
    // failures becomes finalLevelFailCount, and hp is the expected current and maximum hit points.
    struct Row {
        const char* what;
        int theme;
        int kind;
        float factor;
        bool gate;
        int cycle;
        int bonus;
        int failures;
        int hp;
    };
    // Kind 18 at factor 5 under theme 1's 0.7 gives 35. Under theme 3's 0.9, factor 0.01 computes
    // to 0 and is raised to 1. The gate leader's 9000 grows by 1.5 twice by cycle 3, giving 20250.
    // Both overflowing rows expect the cap from kSaturated.
    const Row rows[] = {
        {"theme 1", 1, 18, 5.0f, false, 1, 0, 0, 35},
        {"theme 1 with mercy", 1, 18, 5.0f, false, 1, 0, 3, 24},
        {"theme 2, float factor", 2, 18, 116.27f, false, 1, 0, 0, 929},
        {"a computed 0", 3, 18, 0.01f, false, 1, 0, 0, 1},
        {"gate small with bonus", 3, 20, 1.0f, true, 4, 7, 0, 15},
        {"gate leader, cycle 3", 3, 35, 1.0f, true, 3, 0, 0, 20250},
        {"gate boss kind, cycle 3", 3, 36, 1.0f, true, 3, 0, 0, 3600},
        {"gate boss kind, cycle 60 saturates", 3, 36, 1.0f, true, 60, 0, 0, kSaturated},
        {"gate small, huge bonus saturates", 3, 18, 1.0f, true, 1, INT_MAX, 0, kSaturated},
    };
    for (const Row& row : rows) {
        // Every row rebuilds the level, so no row inherits state from the one before. The trailing
        // 100 is the gate's hit points, as the gate simulation test shows.
        useLevel(1, makeLevel(row.theme, 2, entries({new MonsterList(1, row.kind, 1, row.factor)}), row.gate, 100));
        model->setCurrentLevel(1);
        // The failure count is in place before resetForLevel runs.
        model->usersData->finalLevelFailCount = row.failures;
        ASSERT_TRUE(model->resetForLevel()) << row.what;
        loadPaths({{0, 0}, {100, 0}, {200, 0}});
        // Cycle and bonus are written after the reset and before nextWave, so the spawn that
        // follows sees them.
        model->endlessCycle = row.cycle;
        model->endlessBonusHp = row.bonus;
        model->nextWave();
        ASSERT_TRUE(model->spawnCreep()) << row.what;
        // With no index table the row gets a null creep, and the assertion below stops it.
        Creep* creep = model->creepIndexTable ? lastSpawned(model) : nullptr;
        ASSERT_NE(creep, nullptr);
        EXPECT_EQ(creep->hitPoints, row.hp) << row.what;
        EXPECT_EQ(creep->maxHitPoints, row.hp) << row.what;
    }
}

TEST_F(SpawnRulesTest, CursorSkipsEarlierWavesAndSharesTheFactorSlot)
{
    // Wave 3 listed after wave 4 never comes; the path-2 entry of wave 1
    // does not stop path 1's cursor.
    useLevel(2, makeLevel(1, 4,
                          entries({new MonsterList(1, 2, 19, 1, 3.0f), new MonsterList(1, 1, 18, 2, 2.0f),
                                   new MonsterList(4, 1, 18, 1, 1.0f), new MonsterList(3, 1, 20, 4, 1.0f),
                                   new MonsterList(4, 2, 18, 1, 9.0f)})));
    model->setCurrentLevel(2);
    ASSERT_TRUE(model->resetForLevel());
    loadPaths({{0, 0}, {100, 0}, {200, 0}}, {{0, 50}, {100, 50}, {200, 50}});
    std::vector<std::string> spawned;
    for (int wave = 1; wave <= 4; ++wave) {
        model->nextWave();
        // At most six ticks per wave; the loop leaves early once both spawners report nothing to
        // do.
        for (int tick = 0; tick < 6; ++tick) {
            const uint32_t before = model->creepPool->count();
            const bool one = model->spawnCreep();
            const bool two = model->spawnCreep2();
            // New monsters are read by index from the pool size before this tick, so each one is
            // logged exactly once.
            for (uint32_t i = before; i < model->creepPool->count(); ++i) {
                auto* creep = static_cast<Creep*>(model->creepPool->objectAtIndex(i));
                spawned.push_back(std::to_string(wave) + ":" + std::to_string(creep->getKind()) + "/" +
                                  std::to_string(creep->pathNumber()) + "=" + std::to_string(creep->hitPoints));
            }
            if (!one && !two)
                break;
        }
    }
    // Path 1 spawns first in a tick, so its monster keeps its own entry's
    // factor; the path-2 entry then sets 9 for kind 18: 90 x 0.7 in double
    // precision is just below 63.
    EXPECT_EQ(spawned, (std::vector<std::string>{"1:18/1=14", "1:19/2=21", "1:18/1=14", "4:18/1=7", "4:18/2=62"}));
}

class FlightMarks : public MapObjectSource {
public:
    // The first argument is ignored. Any other group, or a name not in the table, reports not
    // found; a hit copies the mark out.
    bool findObject(int, const char* group, const char* name, MapObject& object) override
    {
        auto found = marks.find(name);
        if (std::string(group) != "PATH" || found == marks.end())
            return false;
        object = found->second;
        return true;
    }
    std::map<std::string, MapObject> marks;
};

TEST_F(SpawnRulesTest, FlyingGroupSpawnsOneMonsterPerMarkUpToTheFirstGap)
{
    useLevel(3, makeLevel(1, 1, entries({new MonsterList(1, 34, 1, 3.0f), new MonsterList(1, 18, 1, 1.0f)})));
    model->setCurrentLevel(3);
    FlightMarks marks;
    // The third field becomes the flyer's starting waypoint. The negative value on PT2 ends up as
    // index 0. PT3 is absent, so PT4 is never read.
    marks.marks["F3PT1"] = {100, 200, 2};
    marks.marks["F3PT2"] = {300, 250, -4};
    marks.marks["F3PT4"] = {500, 500, 1};
    model->mapObjects = &marks;
    TutorialLayer* layer = buildBattle();
    ASSERT_NE(layer, nullptr);
    loadPaths({{0, 0}, {100, 0}, {200, 0}, {300, 0}});
    model->nextWave();
    // One tick at zero elapsed time produces both flyers and the walker of the second entry.
    layer->spawnTick(0.0f);

    ASSERT_EQ(model->creepPool->count(), 3u);
    EXPECT_EQ(model->aliveCount, 3);
    auto* first = static_cast<Creep*>(model->creepPool->objectAtIndex(0));
    auto* second = static_cast<Creep*>(model->creepPool->objectAtIndex(1));
    auto* walker = static_cast<Creep*>(model->creepPool->objectAtIndex(2));
    EXPECT_EQ(first->getKind(), 34);
    EXPECT_EQ(second->getKind(), 34);
    EXPECT_EQ(walker->getKind(), 18);
    // Factor 3 without the theme's 0.7.
    EXPECT_EQ(first->hitPoints, 30);
    EXPECT_EQ(walker->hitPoints, 7);
    // x + half a tile, y - a sixteenth of a tile (70 x 70 tiles).
    EXPECT_FLOAT_EQ(first->getPositionX(), 135.0f);
    // 200 minus int(70 / 16 = 4.375) gives 196.
    EXPECT_FLOAT_EQ(first->getPositionY(), 196.0f);
    EXPECT_EQ(first->waypointIndex, 2);
    EXPECT_EQ(second->waypointIndex, 0);
    // Flyers start off the path but then follow path 1's points.
    EXPECT_EQ(first->path, model->pathPoints1);
    EXPECT_NE(first->getActionByTag(Creep::kMoveTag), nullptr);
    EXPECT_FALSE(model->allSpawned);

    // Without marks the group is empty but the entry's tick still runs.
    marks.marks.clear();
    // With the table empty, the flyer entry yields no monster; spawnCreep still reports work done,
    // and only the walker is alive.
    model->setCurrentLevel(3);
    ASSERT_TRUE(model->resetForLevel());
    loadPaths({{0, 0}, {100, 0}, {200, 0}});
    model->nextWave();
    EXPECT_TRUE(model->spawnCreep());
    EXPECT_EQ(model->aliveCount, 1);
}

TEST_F(SpawnRulesTest, ObstaclesLeaveSitesTowersAndTime)
{
    model->setCurrentLevel(1);
    TutorialLayer* layer = buildBattle();
    ASSERT_NE(layer, nullptr);
    loadPaths({{0, 0}, {100, 0}, {200, 0}});
    // Added first, the gate sits at index 0 of obstacles until the end of the test.
    addObstacle(Goods::kGateKind, KSPoint(900, 600), "Gate");

    // Plain: its rectangle becomes a build site; "AT" adds five seconds.
    Goods* plain = addObstacle(5, KSPoint(100, 100), "S3Ob1");
    plain->addTime = true;
    model->countdown = 30;
    model->removeGoods(plain);
    EXPECT_EQ(model->countdown, 35);
    ASSERT_EQ(model->buildSites->count(), 1u);
    // The site is the 70 x 70 tile centred on the obstacle: 100 - 35 = 65 on each axis.
    EXPECT_TRUE(static_cast<KSNumber*>(model->buildSites->lastObject())->m_rect.equals(KSRect(65, 65, 70, 70)));
    EXPECT_EQ(model->obstacles->count(), 1u);
    EXPECT_EQ(sound.log.back(), "effect " + std::string(model->objectConfig->getSoundPath(22))) << "only the gate is left";

    // A named tower kind in each of the 2 x 2 cells.
    Goods* hidden = addObstacle(7, KSPoint(300, 300), "big", 5);
    model->removeGoods(hidden);
    ASSERT_EQ(model->builtTowers->count(), 4u);
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(static_cast<Tower*>(model->builtTowers->objectAtIndex(i))->getKind(), 53);
    // The first of the four cells is at 300 - 35 = 265 on each axis.
    EXPECT_TRUE(static_cast<Tower*>(model->builtTowers->objectAtIndex(0))->getPosition().equals(KSPoint(265, 265)));

    // Random content r = 0b110: two towers, then two sites.
    random.values = {6, 0, 1};
    // A negative content draws from the queued random values instead of naming a kind.
    Goods* chest = addObstacle(7, KSPoint(600, 300), "chest", -1);
    model->removeGoods(chest);
    ASSERT_EQ(model->builtTowers->count(), 6u);
    EXPECT_EQ(static_cast<Tower*>(model->builtTowers->objectAtIndex(4))->getKind(), 49 + 3);
    EXPECT_EQ(static_cast<Tower*>(model->builtTowers->objectAtIndex(5))->getKind(), 49 + (1 + 1) % 6);
    // Sites grow from 1 to 3, the two remaining cells of the chest.
    EXPECT_EQ(model->buildSites->count(), 3u);

    // One cell always yields a tower; contents past the tower kinds are a site.
    random.values = {2};
    model->removeGoods(addObstacle(5, KSPoint(700, 100), "small", -3));
    EXPECT_EQ(model->builtTowers->count(), 7u);
    // Content 18 lies past the tower kinds, so this cell becomes a site and no tower is added.
    model->removeGoods(addObstacle(5, KSPoint(800, 100), "odd", 18));
    EXPECT_EQ(model->builtTowers->count(), 7u);
    EXPECT_EQ(model->buildSites->count(), 4u);
    EXPECT_FALSE(model->levelOver);

    // The gate falls: the level is won at once, whatever the wave.
    Goods* gate = static_cast<Goods*>(model->obstacles->objectAtIndex(0));
    model->removeGoods(gate);
    EXPECT_TRUE(model->gateDestroyed);
    EXPECT_EQ(count("win"), 1);
}

TEST_F(SpawnRulesTest, BombBlastClearsNearbyObstaclesAfterItsFuse)
{
    model->setCurrentLevel(1);
    ASSERT_NE(buildBattle(), nullptr);
    director->runWithScene(scene);
    // One frame with the scene running comes before the bomb, so that the fuse can be counted in
    // frames.
    frame();
    Goods* bomb = addObstacle(5, KSPoint(100, 100), "bomb", Goods::kBombContent);
    Goods* near = addObstacle(5, KSPoint(200, 150), "near");
    Goods* far = addObstacle(5, KSPoint(600, 600), "far");
    // The extra retain keeps near readable after the blast takes it out of obstacles; it is
    // released at the end.
    near->retain();
    model->removeGoods(bomb);
    EXPECT_EQ(model->obstacles->count(), 2u);
    // 120 frames give the fuse time to burn; near lies about 112 points from the bomb, and far
    // lies well outside that.
    for (int i = 0; i < 120; ++i)
        frame();
    EXPECT_TRUE(near->dead);
    EXPECT_FALSE(far->dead);
    EXPECT_EQ(model->obstacles->count(), 1u);
    ASSERT_EQ(model->buildSites->count(), 2u);  // the bomb's own site and the cleared one
    EXPECT_NE(std::find(sound.log.begin(), sound.log.end(),
                        "effect " + std::string(model->objectConfig->getSoundPath(26))),
              sound.log.end());
    near->release();
}

} // namespace

namespace {

TEST_F(SpawnRulesTest, ArrivalAtTheParvelCostsHitPointsByKind)
{
    struct Row {
        int kind;
        int left;
    };
    // Each row is the kind and the parvelHp expected after it arrives. Only kind 46 drains it to
    // 0, so only that row expects a lose event.
    const Row rows[] = {{18, 9}, {33, 9}, {21, 7}, {35, 7}, {36, 8}, {47, 8}, {46, 0}};
    for (const Row& row : rows) {
        events.clear();
        model->setCurrentLevel(1);
        // The battle is rebuilt for each row, so parvelHp and the event log start afresh.
        TutorialLayer* layer = buildBattle();
        ASSERT_NE(layer, nullptr);
        loadPaths({{0, 0}, {100, 0}, {200, 0}});
        Creep* creep = Creep::create(row.kind);
        ASSERT_NE(creep, nullptr) << row.kind;
        creep->path = model->pathPoints1;
        // Placing the monster at waypoint 1 of the three-point path makes this step its arrival.
        creep->waypointIndex = 1;
        layer->onCreepStep(creep);
        EXPECT_EQ(model->parvelHp, row.left) << row.kind;
        EXPECT_FALSE(creep->isVisible());
        EXPECT_EQ(count("lose"), row.left == 0 ? 1 : 0) << row.kind;
        // Cleans up the scene before the next row builds its own.
        scene->cleanup();
    }
}

} // namespace

namespace {

TEST_F(SpawnRulesTest, FlyingGroupReadsItsMarksFromTheLevelMap)
{
    std::filesystem::create_directories(resourceFile("Themes/Maps"));
    // The map is 8 tiles of 70, so 560 high. F3PT1 at y 300 becomes 560 - 300 - int(4.375) = 256,
    // and x becomes 100 + 35 = 135. Its index property gives waypoint 2. F3PT3 is missing, so only
    // two flyers come.
    writeFile(resourceFile("Themes/Maps/BG03.tmx"), R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.0" orientation="orthogonal" width="10" height="8" tilewidth="70" tileheight="70">
 <objectgroup name="PATH" width="10" height="8">
  <object name="PT1" x="0" y="100"/>
  <object name="PT2" x="100" y="100"/>
  <object name="PT3" x="200" y="100"/>
  <object name="F3PT1" x="100" y="300"><properties><property name="index" value="2"/></properties></object>
  <object name="F3PT2" x="300" y="200"/>
  <object name="F3PT4" x="500" y="100"/>
 </objectgroup>
</map>
)");
    useLevel(3, makeLevel(1, 1, entries({new MonsterList(1, 34, 1, 1.0f)})));
    model->setCurrentLevel(3);
    ASSERT_NE(buildBattle(), nullptr);
    loadPaths({{0, 0}, {100, 0}, {200, 0}, {300, 0}});
    model->nextWave();
    EXPECT_TRUE(model->spawnCreep());
    ASSERT_EQ(model->creepPool->count(), 2u);
    EXPECT_EQ(model->aliveCount, 2);
    auto* first = static_cast<Creep*>(model->creepPool->objectAtIndex(0));
    // y counts up from the bottom of the 560-high map.
    EXPECT_FLOAT_EQ(first->getPositionX(), 135.0f);
    EXPECT_FLOAT_EQ(first->getPositionY(), 256.0f);
    EXPECT_EQ(first->waypointIndex, 2);
    EXPECT_EQ(static_cast<Creep*>(model->creepPool->objectAtIndex(1))->waypointIndex, 0);
}

} // namespace

namespace {

TEST_F(SpawnRulesTest, DamagedWaveEntriesAreSkippedOrClamped)
{
    // The first three entries produce no monster. A negative factor and a NaN factor clamp to 1
    // hit point, and 1e30 saturates to INT_MAX under theme 2's 0.8 before passing through a float.
    useLevel(4, makeLevel(2, 1,
                          entries({new MonsterList(1, 99, 2, 1.0f), new MonsterList(1, 5, 1, 1.0f),
                                   new MonsterList(1, 63, 1, 1.0f), new MonsterList(1, 18, 1, -4.0f),
                                   new MonsterList(1, 19, 1, 1e30f), new MonsterList(1, 20, 1, std::nanf(""))})));
    model->setCurrentLevel(4);
    ASSERT_TRUE(model->resetForLevel());
    loadPaths({{0, 0}, {100, 0}, {200, 0}});
    model->nextWave();
    int ticks = 0;
    // The cap of 20 ticks ends the loop even if spawnCreep kept reporting work.
    while (model->spawnCreep() && ticks < 20)
        ++ticks;
    ASSERT_EQ(model->creepPool->count(), 3u);
    std::vector<int> hps;
    KSObject* item = nullptr;
    KS_ARRAY_FOREACH(model->creepPool, item)
    hps.push_back(static_cast<Creep*>(item)->hitPoints);
    EXPECT_EQ(hps, (std::vector<int>{1, static_cast<int>(static_cast<float>(static_cast<int>(INT_MAX * 0.8))), 1}));
    EXPECT_EQ(model->aliveCount, 3);
}

} // namespace

namespace {

TEST_F(SpawnRulesTest, FlyingGroupPositionFollowsTheArtFactorAndOffset)
{
    useLevel(3, makeLevel(1, 1, entries({new MonsterList(1, 34, 1, 1.0f)})));
    model->setCurrentLevel(3);
    FlightMarks marks;
    marks.marks["F3PT1"] = {100, 200, 1};
    model->mapObjects = &marks;
    // The adapter is a shared instance, so art and offset are set before the reset that places the
    // flyer.
    CPlatfromSizeAdapter* adapter = CPlatfromSizeAdapter::sharedAdapter();
    adapter->hdArt = false;
    adapter->offset = KSPoint(10, -20);
    ASSERT_TRUE(model->resetForLevel());
    loadPaths({{0, 0}, {100, 0}, {200, 0}});
    // Set after resetForLevel and loadPaths, so the spawn uses 35 x 35 tiles: half a tile is 17.5,
    // and a sixteenth is 2.1875.
    model->tileSize = KSSize(35, 35);
    model->nextWave();
    EXPECT_TRUE(model->spawnCreep());
    ASSERT_EQ(model->creepPool->count(), 1u);
    auto* flyer = static_cast<Creep*>(model->creepPool->objectAtIndex(0));
    // 0.5 x 100 + int(17.5) + 10 and 0.5 x 200 - int(2.1875) - 20.
    EXPECT_FLOAT_EQ(flyer->getPositionX(), 77.0f);
    EXPECT_FLOAT_EQ(flyer->getPositionY(), 78.0f);
}

} // namespace

namespace {

// Marks a monster with what a hard last life leaves behind, then takes it
// out of play as arriving at the Parvel does.
void wearOut(Creep* creep)
{
    creep->speedFactor = 0.25f;
    creep->setScale(0.5f);
    creep->setOpacity(40);
    creep->lastEffectLevels[2] = 3;
    creep->markedBy60 = true;
    creep->struckBy60 = true;
    creep->designated = true;
    creep->poisonTicks = 4;
    creep->smokeTicks = 2;
    KSNode* status = KSNode::create();
    creep->addChild(status, 1, Creep::kStatusTag);
    status->setVisible(true);
    // After vanish the monster is idle in the pool; the next spawn should take it again with none
    // of the values above left on it.
    creep->vanish();
}

TEST_F(SpawnRulesTest, ReusedMonstersComeBackAsFreshSpawnsOnEveryRoute)
{
    FlightMarks marks;
    marks.marks["F3PT1"] = {100, 200, 1};
    model->mapObjects = &marks;
    struct Route {
        const char* what;
        int kind;
        std::function<void()> spawn;
    };
    const Route routes[] = {
        {"walker", 18, [this] { model->spawnCreep(); }},
        {"split child", 22, [this] {
             model->addChildCreep(KSPoint(100, 0), 1, 1, 1, 21);
             model->spawnChildCreeps();
         }},
        {"flyer", 34, [this] { model->spawnCreep(); }},
    };
    for (const Route& route : routes) {
        // The level lists kind 18 for the split-child route, because that route spawns its child
        // without reading the entries.
        const int listed = route.kind == 22 ? 18 : route.kind;
        useLevel(3, makeLevel(1, 2, entries({new MonsterList(1, listed, 1, 1.0f), new MonsterList(2, listed, 1, 1.0f)})));
        model->setCurrentLevel(3);
        ASSERT_NE(buildBattle(), nullptr) << route.what;
        loadPaths({{0, 0}, {100, 0}, {200, 0}, {300, 0}});
        model->nextWave();
        route.spawn();
        ASSERT_EQ(model->creepPool->count(), 1u) << route.what;
        auto* first = static_cast<Creep*>(model->creepPool->objectAtIndex(0));
        ASSERT_EQ(first->getKind(), route.kind) << route.what;
        wearOut(first);
        model->nextWave();
        route.spawn();
        // A count of 1 shows the vanished monster was reused rather than a new one made.
        ASSERT_EQ(model->creepPool->count(), 1u) << route.what << ": the idle monster is taken again";
        EXPECT_TRUE(first->isVisible()) << route.what;
        EXPECT_EQ(first->getOpacity(), 255) << route.what;
        EXPECT_FLOAT_EQ(first->speedFactor, 1.0f) << route.what;
        EXPECT_FLOAT_EQ(first->getScale(), 1.0f) << route.what;
        // -1 is the cleared value of an effect level.
        EXPECT_EQ(first->lastEffectLevels[2], -1) << route.what;
        EXPECT_FALSE(first->markedBy60) << route.what;
        EXPECT_FALSE(first->struckBy60) << route.what;
        EXPECT_FALSE(first->designated) << route.what;
        EXPECT_EQ(first->poisonTicks, 0) << route.what;
        EXPECT_EQ(first->smokeTicks, 0) << route.what;
        EXPECT_FALSE(first->getChildByTag(Creep::kStatusTag)->isVisible()) << route.what;
        // The scene is cleaned up only when it is not running, then dropped, so the next route
        // builds its own battle.
        if (scene && !scene->isRunning())
            scene->cleanup();
        scene = nullptr;
    }
}

} // namespace
