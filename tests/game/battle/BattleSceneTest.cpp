/*
 * Checks the battle scene and walking along paths. scene() either refuses a level or returns a
 * scene with the battle, HUD and effect layers under tags 1, 2 and 3. CreepSpeed times each path
 * segment, and Creep steps through the path's waypoints. A looping level releases its waves on a
 * timer while a SimulationDriver advances the creeps frame by frame with nobody killed.
 */
#include "BattleFixture.h"
#include "SimulationDriver.h"

using namespace kestrel;

namespace {

using BattleSceneTest = BattleTest;

TEST_F(BattleSceneTest, SceneHoldsTheThreeLayersOrRefusesAMissingLevel)
{
    model->setCurrentLevel(0);
    EXPECT_EQ(TutorialLayer::scene(), nullptr);

    model->setCurrentLevel(1);
    writeDefaultMap(1);
    // Set beforehand so the check below shows that building the scene unpauses the timers.
    director->getScheduler()->m_bPauseTimers = 1;
    KSScene* battle = TutorialLayer::scene();
    ASSERT_NE(battle, nullptr);
    EXPECT_EQ(battle->getChildByTag(1), model->battleLayer);
    EXPECT_EQ(battle->getChildByTag(3), model->effectLayer);
    EXPECT_EQ(battle->getChildByTag(2), model->battleLayer->hud);
    EXPECT_EQ(director->getScheduler()->m_bPauseTimers, 0);

    // Leaving the battle clears the model's battle state and pointers.
    director->runWithScene(battle);
    frame();
    director->replaceScene(KSScene::create());
    frame();
    frame();
    EXPECT_EQ(model->battleLayer, nullptr);
    EXPECT_EQ(model->levelRecord, nullptr);
    EXPECT_EQ(model->creepPool, nullptr);
}

TEST_F(BattleSceneTest, WalkingTimesAndWaypointsAlongThePath)
{
    model->setCurrentLevel(1);
    ASSERT_TRUE(model->resetForLevel());
    // A diagonal segment is timed by its y difference.
    loadPaths({{0, 0}, {120, 0}, {120, 240}, {0, 360}, {0, 0}});
    auto* table = static_cast<CreepSpeed*>(model->creepSpeeds1->objectAtIndex(0));
    EXPECT_EQ(table->speed, 120);
    EXPECT_FLOAT_EQ(table->getDuration(0), 1.0f);
    EXPECT_FLOAT_EQ(table->getDuration(1), 2.0f);
    EXPECT_FLOAT_EQ(table->getDuration(2), 1.0f);
    EXPECT_FLOAT_EQ(table->getDuration(4), 0.0f);
    EXPECT_FLOAT_EQ(table->getDuration(-1), 0.0f);

    Creep* creep = Creep::create(18);
    creep->path = model->pathPoints1;
    creep->speedTable = table;
    std::vector<int> walked;
    // Three steps reach waypoints 1, 2 and 3; a null step would be recorded as -1.
    for (int i = 0; i < 3; ++i) {
        KSObject* next = creep->nextWaypoint(false);
        walked.push_back(next ? creep->waypointIndex : -1);
    }
    EXPECT_EQ(walked, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(creep->nextWaypoint(false), nullptr) << "the last point only turns the monster";
    // A looping path wraps from the last target back to 1.
    creep->waypointIndex = 3;
    EXPECT_NE(creep->nextWaypoint(true), nullptr);
    EXPECT_EQ(creep->waypointIndex, 1);
    // An index past the end gives the last point; with no path, both calls give null.
    creep->waypointIndex = 99;
    EXPECT_EQ(creep->getCurrentWaypoint(), model->pathPoints1->lastObject());
    creep->path = nullptr;
    EXPECT_EQ(creep->getCurrentWaypoint(), nullptr);
    EXPECT_EQ(creep->nextWaypoint(true), nullptr);
}

TEST_F(BattleSceneTest, LoopingMapReleasesWavesOnATimer)
{
    // A seeded source makes the waves repeatable; the fixture's own source is put back at the end.
    SeededRandom seeded(7);
    RandomSource::setShared(&seeded);
    useLevel(2, makeLevel(1, 3,
                          entries({new MonsterList(1, 18, 2, 1.0f), new MonsterList(2, 19, 2, 1.0f),
                                   new MonsterList(3, 20, 2, 1.0f)})));
    model->setCurrentLevel(2);
    ASSERT_NE(buildBattle(), nullptr);
    loadPaths({{0, 0}, {300, 0}, {300, 300}, {0, 300}, {0, 0}});
    model->loopPath = true;
    director->runWithScene(scene);
    frame();
    // The check after the waves expects the countdown to read 60 minus the whole seconds elapsed.
    model->countdown = -60;
    model->battleLayer->scheduleNextWave(1);

    // Nobody dies: the waves still come, one wave pause apart.
    SimulationDriver driver(model, &events);
    // -1 keeps the driver from killing any monster.
    driver.killAfterFrames = -1;
    int frames = 0;
    // Runs at most twelve seconds of 60 frames, stopping once wave 3 has been announced.
    for (; frames < 60 * 12 && count("wave 3") == 0; ++frames) {
        frame();
        driver.afterFrame();
    }
    EXPECT_EQ(count("wave 1"), 1);
    EXPECT_EQ(count("wave 2"), 1);
    EXPECT_EQ(count("wave 3"), 1);
    EXPECT_EQ(model->countdown, 60 - static_cast<int>(model->elapsed));
    EXPECT_EQ(count("last wave"), 0);

    for (int i = 0; i < 60 * 3; ++i) {
        frame();
        driver.afterFrame();
    }
    // Three waves of two give six spawns, all still alive.
    EXPECT_EQ(driver.spawns.size(), 6u);
    EXPECT_EQ(model->aliveCount, 6);
    EXPECT_EQ(model->spawnSerial, 6) << "serials keep counting on looping maps";
    EXPECT_EQ(count("win"), 0);
    RandomSource::setShared(&random);
}

} // namespace
