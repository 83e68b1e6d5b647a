/*
 * Tests how battle spawning follows the wave interval, the scheduler's pause flag and time scale,
 * and the frozen-spawn flag, and how a scheduled wave starts and a creep with zero speed waits.
 * They also test which hurt picture the Parvel shows after a monster arrives. `run` turns seconds
 * into 60-per-second `frame()` calls. `ParvelPictureTest` puts four 4 x 4 frames of a blank 16 x 4
 * texture into the shared sprite frame cache for each test and removes them afterwards.
 * `frameAfterArrival` builds a battle, sends one creep into the Parvel and reports the frame
 * shown.
 */
#include "BattleFixture.h"

#include "base/KSDictionary.h"
#include "sprites/KSSprite.h"
#include "sprites/KSSpriteFrame.h"
#include "sprites/KSSpriteFrameCache.h"
#include "support/KSPropertyList.h"
#include "textures/KSTexture2D.h"

using namespace kestrel;

namespace {

class WaveTimingTest : public BattleTest {
protected:
    // One wave of three monsters on a path too long to finish, spawning
    // every 0.83 s.
    TutorialLayer* startBattle()
    {
        // The level is registered under number 5 before `setCurrentLevel(5)` selects it, so that
        // `buildBattle` works from this wave list.
        useLevel(5, makeLevel(1, 1, entries({new MonsterList(1, 18, 3, 1.0f)})));
        model->setCurrentLevel(5);
        TutorialLayer* layer = buildBattle();
        if (!layer)
            return nullptr;
        loadPaths({{0, 0}, {50000, 0}, {100000, 0}, {150000, 0}});
        // Running the scene and stepping one frame lets the battle enter the scene before any
        // timer is measured.
        director->runWithScene(scene);
        frame();
        return layer;
    }

    void run(double seconds)
    {
        // Rounds seconds times 60 to the nearest frame count: 0.75 gives 45 frames, 0.15 gives 9
        // (9.5 truncates to 9).
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i)
            frame();
    }
};

TEST_F(WaveTimingTest, SpawnTicksFollowTheIntervalThePauseFlagAndTheTimeScale)
{
    TutorialLayer* layer = startBattle();
    ASSERT_NE(layer, nullptr);
    // Starting at -2 means the check below passes only if `startWave` writes the clock itself.
    model->countdown = -2;
    layer->startWave(0);
    EXPECT_EQ(count("wave 1"), 1);
    EXPECT_EQ(model->countdown, 2) << "the battle clock starts with the first wave";
    // 45 frames pass with no spawn and 54 frames with one, so the first tick falls between 0.75
    // and 0.9 s.
    run(0.75);
    EXPECT_EQ(model->spawnSerial, 0);
    run(0.15);
    EXPECT_EQ(model->spawnSerial, 1);

    KSScheduler* scheduler = director->getScheduler();
    // With the scheduler's pause flag set, three seconds of frames must bring no spawn tick.
    scheduler->m_bPauseTimers = 1;
    run(3.0);
    EXPECT_EQ(model->spawnSerial, 1) << "timers stand while the battle is paused";
    scheduler->m_bPauseTimers = 0;

    model->spawnFrozen = true;
    run(2.0);
    EXPECT_EQ(model->spawnSerial, 1) << "frozen spawning waits";
    model->spawnFrozen = false;
    // 0.9 s covers one full 0.83 s interval once the freeze is lifted.
    run(0.9);
    EXPECT_EQ(model->spawnSerial, 2);

    // At scale 2, 0.45 s of frames counts as 0.9 s of scheduler time, so one interval passes.
    scheduler->m_fTimeScale = 2.0f;
    run(0.45);
    EXPECT_EQ(model->spawnSerial, 3) << "twice as fast";
    EXPECT_FALSE(model->allSpawned);
    run(0.45);
    EXPECT_TRUE(model->allSpawned) << "the next dry tick ends the wave's spawning";
    EXPECT_EQ(model->aliveCount, 3);
    // All three creeps remain alive on the long path, so no further spawn comes and no win is
    // reported.
    run(1.0);
    EXPECT_EQ(model->spawnSerial, 3);
    EXPECT_EQ(count("win"), 0);
}

TEST_F(WaveTimingTest, NextWaveComesAfterThePauseThroughTheScheduler)
{
    TutorialLayer* layer = startBattle();
    ASSERT_NE(layer, nullptr);
    layer->scheduleNextWave(3);
    // 2.9 s (174 frames) stays short of the 3 s pause; 0.2 s more (12 frames) passes it.
    run(2.9);
    EXPECT_EQ(count("wave 1"), 0);
    run(0.2);
    EXPECT_EQ(count("wave 1"), 1);
    run(5.0);
    EXPECT_EQ(count("wave 1"), 1) << "a wave start runs once";
}

TEST_F(WaveTimingTest, MonsterHeldAtNoSpeedWaitsAtItsWaypoint)
{
    TutorialLayer* layer = startBattle();
    ASSERT_NE(layer, nullptr);
    model->nextWave();
    ASSERT_TRUE(model->spawnCreep());
    auto* creep = static_cast<Creep*>(model->creepPool->objectAtIndex(0));
    // Stopping the creep's actions leaves `onCreepStep` as the only thing that can move it.
    creep->stopAllActions();
    creep->speedFactor = 0.0f;
    const int waypoint = creep->waypointIndex;
    const KSPoint at = creep->getPosition();
    // At speed 0 the step keeps the creep at its waypoint; restoring `speedFactor` with no further
    // call lets it move on within 0.5 s.
    layer->onCreepStep(creep);
    run(1.0);
    EXPECT_EQ(creep->waypointIndex, waypoint);
    EXPECT_FLOAT_EQ(creep->getPositionX(), at.x);
    creep->speedFactor = 1.0f;
    run(0.5);
    EXPECT_EQ(creep->waypointIndex, waypoint + 1);
    EXPECT_GT(creep->getPositionX(), at.x);
    EXPECT_TRUE(creep->isVisible());
}

class ParvelPictureTest : public BattleTest {
protected:
    void SetUp() override
    {
        BattleTest::SetUp();
        // 16 x 4 pixels of 4 bytes each, the RGBA8888 size passed to `initWithData`.
        static const unsigned char pixels[16 * 4 * 4] = {};
        texture = new KSTexture2D();
        ASSERT_TRUE(texture->initWithData(pixels, kKSTexture2DPixelFormat_RGBA8888, 16, 4, KSSize(16, 4)));
        std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>";
        int left = 0;
        // Each frame is 4 px wide at x 0, 4, 8 and 12, so the four together fill the 16 px
        // texture.
        for (const char* name : {"kzw0_0.png", "kzw1_9.png", "kzw1_10.png", "kzw3_41.png"}) {
            text += std::string("<key>") + name + "</key><dict><key>frame</key><string>{{" + std::to_string(left) +
                    ",0},{4,4}}</string><key>offset</key><string>{0,0}</string>"
                    "<key>rotated</key><false/><key>sourceSize</key><string>{4,4}</string></dict>";
            left += 4;
        }
        text += "</dict><key>metadata</key><dict><key>format</key><integer>2</integer></dict></dict></plist>\n";
        KSDictionary* sheet = KSPropertyList::createDictionaryFromData(text.data(), text.size());
        ASSERT_NE(sheet, nullptr);
        KSSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithDictionary(sheet, texture);
        // The dictionary from `createDictionaryFromData` is released once its frames are in the
        // cache.
        sheet->release();
    }

    void TearDown() override
    {
        // The frames live in the shared cache, so they are removed by name to keep them out of
        // later tests.
        KSSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFrameByName("kzw0_0.png");
        for (const char* name : {"kzw1_9.png", "kzw1_10.png", "kzw3_41.png"})
            KSSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFrameByName(name);
        // `texture` stays null when `SetUp` stops before creating it.
        if (texture)
            texture->release();
        BattleTest::TearDown();
    }

    // The Parvel's frame after one monster of that kind arrives.
    std::string frameAfterArrival(int figure, int hp, int kind)
    {
        model->usersData->setCurParvelFigure(figure, false);
        model->setCurrentLevel(1);
        TutorialLayer* layer = buildBattle();
        if (!layer)
            return "no battle";
        loadPaths({{0, 0}, {100, 0}, {200, 0}});
        // The Parvel starts on `kzw0_0.png`, so a frame left unchanged is reported by that name.
        KSSprite* parvel = KSSprite::createWithSpriteFrameName("kzw0_0.png");
        layer->addChild(parvel, 10, TutorialLayer::kParvelTag);
        layer->parvelSprite = parvel;
        model->parvelHp = hp;
        Creep* creep = Creep::create(kind);
        creep->path = model->pathPoints1;
        // Waypoint 1 of the three-point path makes this step an arrival.
        creep->waypointIndex = 1;
        layer->onCreepStep(creep);
        std::string shown = "?";
        KSSpriteFrameCache* frames = KSSpriteFrameCache::sharedSpriteFrameCache();
        // The last listed frame displayed wins; "?" remains when none matches.
        for (const char* name : {"kzw0_0.png", "kzw1_9.png", "kzw1_10.png", "kzw3_41.png"})
            if (parvel->isFrameDisplayed(frames->spriteFrameByName(name)))
                shown = name;
        // Cleaning up the scene lets each call build a fresh battle.
        scene->cleanup();
        return shown;
    }

    KSTexture2D* texture = nullptr;
};

TEST_F(ParvelPictureTest, HurtPictureByFigureAndHitPointsLeft)
{
    struct Case {
        int figure;
        int hp;
        int kind;
        const char* shown;
    };
    const Case table[] = {
        {1685, 10, 18, "kzw1_9.png"},  // 9 left
        {1685, 10, 36, "kzw1_9.png"},  // 8 left: the next odd picture
        {1685, 11, 18, "kzw1_10.png"}, // 10 left
        {1687, 12, 18, "kzw3_41.png"}, // 11 left with the bonus figure
        {1685, 8, 18, "kzw0_0.png"},   // 7 left: no such frame, nothing changes
        {1685, 12, 18, "kzw0_0.png"},  // 11 left: no hurt picture
    };
    // Each row builds its own battle; a failed build returns "no battle", which matches no
    // expected frame.
    for (const Case& c : table)
        EXPECT_EQ(frameAfterArrival(c.figure, c.hp, c.kind), c.shown) << c.figure << " at " << c.hp;
}

} // namespace
