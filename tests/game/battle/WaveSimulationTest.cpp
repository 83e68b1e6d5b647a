/*
 * Plays whole battles frame by frame while SimulationDriver records and kills monsters. The tests
 * check wave order, spawn hit points, gold, gems and missions on level 1, spawning on two paths
 * with a splitting monster and a boss, the boss holding back the win, and the harder repeat cycles
 * of a gate level. WaveSimulationTest installs a fixed-seed random source so random draws repeat
 * from run to run. Each step of play runs the frame, then the driver, then the optional stop
 * check. ofWave filters the recorded spawns down to one wave.
 */
#include "BattleFixture.h"
#include "SimulationDriver.h"

#include "model/ActionData.h"

#include <numeric>

using namespace kestrel;

namespace {

struct Outcome {
    int frames = 0;
    bool won = false;
};

std::vector<SimulationDriver::Spawn> ofWave(const std::vector<SimulationDriver::Spawn>& spawns, int wave)
{
    std::vector<SimulationDriver::Spawn> picked;
    for (const auto& spawn : spawns)
        if (spawn.wave == wave)
            picked.push_back(spawn);
    return picked;
}

class WaveSimulationTest : public BattleTest {
protected:
    void SetUp() override
    {
        BattleTest::SetUp();
        // The shared source points at the fixture's own member, which lives as long as the test.
        RandomSource::setShared(&seeded);
    }

    // Starts the first wave as the opening countdown would and steps frames
    // until the battle ends or stop() asks to.
    Outcome play(SimulationDriver& driver, int maxFrames, const std::function<bool()>& stop = nullptr)
    {
        director->runWithScene(scene);
        frame();
        model->countdown = -2;
        model->battleLayer->scheduleNextWave(1);
        Outcome run;
        for (; run.frames < maxFrames; ++run.frames) {
            frame();
            // The driver runs after the frame, so it sees the monsters that frame spawned.
            driver.afterFrame();
            if (model->levelOver || (stop && stop()))
                break;
        }
        // won is just levelOver when the loop stops; a run cut off at maxFrames reports false.
        run.won = model->levelOver;
        return run;
    }

    SeededRandom seeded{20261212};
};

TEST_F(WaveSimulationTest, LevelOnePlaysItsWavesToOneWinWithGoldGemsAndMissions)
{
    model->setCurrentLevel(1);
    RecordingLayer* layer = buildBattle();
    ASSERT_NE(layer, nullptr);
    loadPaths({{0, 320}, {480, 320}, {960, 320}, {960, 0}});
    const int gemsAtStart = model->gemsToDrop;
    const int killsToFirstGem = model->killsToNextGem;
    EXPECT_GE(gemsAtStart, 5);
    EXPECT_LE(gemsAtStart, 10);
    const int diamondsBefore = model->usersData->getDiamond();

    // Building the tower spends from the 400 starting gold, as the money check below shows.
    ASSERT_NE(model->buildTower(KSPoint(200, 200), 49, 1, 3), nullptr);
    const int bottlePrice = static_cast<TowerDefine*>(model->getDefine(49))->getPrice(0);
    EXPECT_EQ(model->getMoney(), 400 - bottlePrice);
    EXPECT_TRUE(model->usersData->userLoseStar);

    Goods* listed = addObstacle(5, KSPoint(600, 500), "S3Ob1");
    addObstacle(5, KSPoint(700, 500), "S3Ob2");

    SimulationDriver driver(model, &events);
    bool obstacleCleared = false;
    // The stop check never ends the run. In wave 2 it fells S3Ob1 once, with the same one-point
    // blow the driver uses.
    const Outcome run = play(driver, 60 * 400, [&] {
        if (!obstacleCleared && model->wave == 2) {
            obstacleCleared = true;
            listed->hitPoints = 1;
            listed->hurt(static_cast<TowerDefine*>(model->getDefine(49)), 1, 1.0f);
        }
        return false;
    });
    ASSERT_TRUE(run.won);

    // Waves 1 to 15 in order, the last-wave tip once before the last wave.
    std::vector<std::string> waves;
    for (const std::string& e : events)
        if (e.rfind("wave ", 0) == 0 || e == "last wave")
            waves.push_back(e);
    // 16 is the 15 wave events plus the single last-wave tip.
    ASSERT_EQ(waves.size(), 16u);
    for (int w = 1; w <= 14; ++w)
        EXPECT_EQ(waves[static_cast<size_t>(w - 1)], "wave " + std::to_string(w));
    EXPECT_EQ(waves[14], "last wave");
    EXPECT_EQ(waves[15], "wave 15");

    // Theme 1 scales by 0.7: factor 5 gives 35, 10 gives 70, 15 gives 105,
    // 20 gives 140, 116.27 gives 813. The wave-3 entry listed after wave 4
    // never comes.
    auto expectWave = [&](int wave, std::vector<std::pair<int, int>> kindAndHp) {
        const auto spawned = ofWave(driver.spawns, wave);
        ASSERT_EQ(spawned.size(), kindAndHp.size()) << "wave " << wave;
        for (size_t i = 0; i < spawned.size(); ++i) {
            EXPECT_EQ(spawned[i].kind, kindAndHp[i].first) << "wave " << wave << " #" << i;
            EXPECT_EQ(spawned[i].hp, kindAndHp[i].second) << "wave " << wave << " #" << i;
        }
    };
    expectWave(1, std::vector<std::pair<int, int>>(5, {18, 35}));
    expectWave(2, std::vector<std::pair<int, int>>(5, {19, 70}));
    expectWave(3, std::vector<std::pair<int, int>>(10, {20, 105}));
    expectWave(4, std::vector<std::pair<int, int>>(5, {18, 140}));
    const auto wave10 = ofWave(driver.spawns, 10);
    ASSERT_EQ(wave10.size(), 15u);
    EXPECT_EQ(wave10[14].kind, 18);
    // 10 x 116.27 x 0.7 is 813.89, truncated to 813.
    EXPECT_EQ(wave10[14].hp, 813);

    int listed_total = 0;
    KSObject* item = nullptr;
    KS_ARRAY_FOREACH(model->levelRecord->waveEntries, item)
    listed_total += static_cast<MonsterList*>(item)->count;
    // Five listed monsters never come, so spawns and kills both fall five short of the listed
    // total.
    EXPECT_EQ(static_cast<int>(driver.spawns.size()), listed_total - 5);
    EXPECT_EQ(driver.kills, listed_total - 5);
    EXPECT_EQ(model->killCount, driver.kills);
    // Dead monsters come back from the pool instead of being made anew.
    EXPECT_LE(model->creepPool->count(), 6u);
    EXPECT_EQ(model->getSmallKills(), driver.kills);

    EXPECT_EQ(count("win"), 1);
    EXPECT_EQ(count("lose"), 0);
    EXPECT_EQ(model->battleResult, 2);
    EXPECT_EQ(model->aliveCount, 0);
    // Every monster and both obstacles paid their gold.
    EXPECT_EQ(model->getMoney(), 400 - bottlePrice + 14 * driver.kills + 70);

    // Gems: the first drop comes with the k-th kill; all drops add up.
    const auto firstGem = std::find_if(events.begin(), events.end(), [](const std::string& e) { return e.rfind("gems ", 0) == 0; });
    ASSERT_NE(firstGem, events.end());
    // The driver logs "kill" only after hurt returns, so the gem event of the k-th kill comes
    // before that kill's own entry, leaving k - 1 kills ahead of it.
    EXPECT_EQ(std::count(events.begin(), firstGem, "kill"), killsToFirstGem - 1);
    int shown = 0;
    for (const std::string& e : events)
        if (e.rfind("gems ", 0) == 0) {
            const int d = std::stoi(e.substr(5));
            EXPECT_GE(d, 1);
            EXPECT_LE(d, 5);
            shown += d;
        }
    EXPECT_EQ(shown, model->gemsDropped);
    EXPECT_EQ(model->gemsDropped + model->gemsToDrop, gemsAtStart);

    // Kills by bottle towers reach 50: mission 2 succeeds once; the listed
    // obstacle closes mission 3; the open upgrade mission is not paid.
    EXPECT_EQ(count("mark 2 2"), 1);
    EXPECT_EQ(count("mark 3 2"), 1);
    EXPECT_EQ(count("mark 1 2") + count("mark 1 3"), 0);
    UsersData* user = model->usersData;
    EXPECT_FALSE(user->isMissionDone(1, 1));
    EXPECT_TRUE(user->isMissionDone(1, 2));
    EXPECT_TRUE(user->isMissionDone(1, 3));
    // Missions 2 and 3 sit at indexes 1 and 2 of battleMissions.
    const int rewards = static_cast<ActionData*>(model->battleMissions->objectAtIndex(1))->getReward() +
                        static_cast<ActionData*>(model->battleMissions->objectAtIndex(2))->getReward();
    EXPECT_EQ(user->getDiamond(), diamondsBefore + model->gemsDropped + rewards);

    // Late triggers after the win change nothing.
    model->checkWaveEnd();
    model->battleLayer->gameWin();
    EXPECT_EQ(count("win"), 2);  // the recorder sees the call; the battle ends once
    EXPECT_EQ(model->battleLayer->gameOverState, TutorialLayer::kWon);
}

// Two paths, a splitting monster and a boss on a theme-3 level (factor 0.9).
MapLevel* twoPathLevel()
{
    // Wave 1 gives kind 18 at 10 x 0.9 = 9 on path 1 and kind 19 at 10 x 2 x 0.9 = 18 on path 2,
    // spawning in the order 1, 2, 1, 2, 2. Wave 3 brings the boss kind 46.
    return BattleTest::makeLevel(3, 3,
                                 BattleTest::entries({new MonsterList(1, 1, 18, 2, 1.0f), new MonsterList(1, 2, 19, 3, 2.0f),
                                                      new MonsterList(2, 1, 21, 1, 4.0f), new MonsterList(3, 1, 46, 1, 1.0f),
                                                      new MonsterList(3, 1, 18, 2, 1.0f), new MonsterList(3, 2, 20, 1, 1.0f)}));
}

class TwoPathSimulationTest : public WaveSimulationTest {
protected:
    void SetUp() override
    {
        WaveSimulationTest::SetUp();
        useLevel(2, twoPathLevel());
        model->setCurrentLevel(2);
        ASSERT_NE(buildBattle(), nullptr);
        loadPaths({{0, 320}, {480, 320}, {960, 320}, {960, 0}}, {{0, 100}, {480, 100}, {960, 100}, {960, 0}});
    }
};

TEST_F(TwoPathSimulationTest, SpawnsBothPathsSplitsAndWinsOnceAfterTheBoss)
{
    SimulationDriver driver(model, &events);
    Creep* boss = nullptr;
    int othersDeadAt = -1;
    int frameNo = 0;
    // Records the boss pointer and spares it with -1 until 60 frames after othersDeadAt, then
    // returns 0 so it is due at once.
    driver.lifetime = [&](Creep* creep) {
        if (creep->getKind() != Creep::kBossKind)
            return driver.killAfterFrames;
        boss = creep;
        // The boss lives on a second after everything else has gone.
        return othersDeadAt < 0 || frameNo - othersDeadAt < 60 ? -1 : 0;
    };
    const Outcome run = play(driver, 60 * 120, [&] {
        ++frameNo;
        // The first frame in wave 3 with the last wave spawned and aliveCount at 0 is taken as the
        // moment everything but the boss is gone.
        if (othersDeadAt < 0 && model->wave == 3 && model->lastWaveSpawned && model->aliveCount == 0) {
            othersDeadAt = frameNo;
            EXPECT_EQ(count("win"), 0) << "the living boss holds the win";
        }
        return false;
    });
    ASSERT_TRUE(run.won);
    ASSERT_NE(boss, nullptr);

    const auto wave1 = ofWave(driver.spawns, 1);
    ASSERT_EQ(wave1.size(), 5u);
    const int paths[] = {1, 2, 1, 2, 2};
    const int kinds[] = {18, 19, 18, 19, 19};
    const int hps[] = {9, 18, 9, 18, 18};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(wave1[i].path, paths[i]) << i;
        EXPECT_EQ(wave1[i].kind, kinds[i]) << i;
        EXPECT_EQ(wave1[i].hp, hps[i]) << i;
    }
    // The splitting monster (40 x 0.9) leaves three children of half their
    // base times its factor: 5 x 10 x 4 x 0.1 = 20, no theme factor.
    const auto wave2 = ofWave(driver.spawns, 2);
    ASSERT_EQ(wave2.size(), 4u);
    EXPECT_EQ(wave2[0].kind, 21);
    // 10 x 4 x 0.9 = 36 for the splitting kind 21.
    EXPECT_EQ(wave2[0].hp, 36);
    for (size_t i = 1; i < 4; ++i) {
        EXPECT_EQ(wave2[i].kind, 22);
        EXPECT_EQ(wave2[i].hp, 20);
        EXPECT_EQ(wave2[i].path, 1);
    }
    const auto wave3 = ofWave(driver.spawns, 3);
    ASSERT_EQ(wave3.size(), 4u);
    EXPECT_EQ(wave3[0].kind, 46);
    EXPECT_EQ(wave3[0].hp, 9000);
    EXPECT_EQ(count("win"), 1);
    // After the win, no boss is tracked and no child timer is left running.
    EXPECT_EQ(model->bossCreep, nullptr);
    EXPECT_FALSE(model->childTimerRunning);
}

TEST_F(TwoPathSimulationTest, BossKilledWhileTheLastWaveSpawnsDoesNotWinEarly)
{
    SimulationDriver driver(model, &events);
    // Everything dies as it appears: the boss, killed after the monster that
    // came with it, leaves nothing alive while its wave is still to come.
    driver.killAfterFrames = 0;
    bool bossDied = false;
    int winsWhileSpawning = 0;
    const Outcome run = play(driver, 60 * 120, [&] {
        // The boss counts as dead once wave 3 has recorded a spawn and bossCreep is empty.
        if (model->wave == 3 && !model->bossCreep && !ofWave(driver.spawns, 3).empty())
            bossDied = true;
        // count is cumulative, so any win seen after the boss's death and before the wave finished
        // spawning makes this nonzero.
        if (bossDied && !model->lastWaveSpawned)
            winsWhileSpawning += count("win");
        return false;
    });
    ASSERT_TRUE(run.won);
    EXPECT_TRUE(bossDied);
    EXPECT_EQ(winsWhileSpawning, 0);
    EXPECT_EQ(count("win"), 1);
    EXPECT_EQ(ofWave(driver.spawns, 3).size(), 4u);
}

TEST_F(WaveSimulationTest, GateLevelRepeatsItsWavesHarderUntilTheGateFalls)
{
    // Theme 3, two waves, a gate with 100 hit points.
    useLevel(3, makeLevel(3, 2,
                          entries({new MonsterList(1, 18, 2, 1.0f), new MonsterList(2, 35, 1, 1.0f),
                                   new MonsterList(2, 19, 1, 1.0f)}),
                          true, 100));
    model->setCurrentLevel(3);
    ASSERT_NE(buildBattle(), nullptr);
    loadPaths({{0, 320}, {480, 320}, {960, 320}, {960, 0}});
    Goods* gate = addObstacle(Goods::kGateKind, KSPoint(900, 500), "Gate");
    EXPECT_EQ(gate->hitPoints, 100);

    SimulationDriver driver(model, &events);
    const Outcome run = play(driver, 60 * 120, [&] {
        // Fells the gate at the first cycle-3 spawn, the kind-18 monster with 27 hit points, which
        // ends the list checked below.
        if (model->endlessCycle == 3 && model->wave == 1 && !ofWave(driver.spawns, 1).empty() &&
            driver.spawns.back().hp == 27) {
            gate->hitPoints = 1;
            gate->hurt(static_cast<TowerDefine*>(model->getDefine(49)), 1, 1.0f);
        }
        return false;
    });
    ASSERT_TRUE(run.won);
    EXPECT_TRUE(model->gateDestroyed);
    EXPECT_EQ(count("win"), 1);
    // A gate level never shows the last-wave tip.
    EXPECT_EQ(count("last wave"), 0);

    // Cycle 1 plain; cycle 2 adds the bonus of the last small entry (10) and
    // raises the leader by 1.5; cycle 3 adds another 10.
    std::vector<std::pair<int, int>> seen;
    for (const auto& spawn : driver.spawns)
        seen.emplace_back(spawn.kind, spawn.hp);
    const std::vector<std::pair<int, int>> expected = {{18, 9},  {18, 9},     {35, 9000}, {19, 9},  {18, 18},
                                                       {18, 18}, {35, 13500}, {19, 18},   {18, 27}};
    ASSERT_GE(seen.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(seen[i], expected[i]) << i;
    std::vector<std::string> waves;
    for (const std::string& e : events)
        if (e.rfind("wave ", 0) == 0)
            waves.push_back(e);
    // The waves run 1, 2, then again from 1 for each cycle until the gate falls.
    EXPECT_EQ(waves, (std::vector<std::string>{"wave 1", "wave 2", "wave 1", "wave 2", "wave 1"}));
    // 20 after the bonus was added for cycles 2 and 3.
    EXPECT_EQ(model->endlessBonusHp, 20);
}

} // namespace
