/*
 * Exercises the slide-in transitions from top and bottom against a director that the scene fixture
 * steps frame by frame. Two recording scenes write their life-cycle calls into one shared log, so
 * each test can check the order of enter, exit and cleanup calls as well as positions during and
 * after the slide. The fixture starts the outgoing scene, runs one frame and clears the log before
 * each test replaces it, and tests then step frames until the incoming scene is the running scene.
 */
#include "SceneFixture.h"
#include "TouchScript.h"

#include "core/KSScheduler.h"
#include "nodes/KSLayer.h"
#include "nodes/KSScene.h"
#include "nodes/KSTransitionSlideInB.h"
#include "nodes/KSTransitionSlideInT.h"

#include <cmath>
#include <string>
#include <vector>

using namespace kestrel;
using ::testing::ElementsAre;

// Wrapped in do/while(0) so the two checks act as a single statement after an unbraced if or loop.
#define EXPECT_POINT(point, ex, ey)   \
    do {                              \
        EXPECT_FLOAT_EQ((point).x, ex); \
        EXPECT_FLOAT_EQ((point).y, ey); \
    } while (0)

namespace {

// A scene that logs "<event> <name>" for its life-cycle calls.
class RecordingScene : public KSScene {
public:
    // Autoreleased before it is returned, so a caller that keeps the scene beyond the current pool
    // must retain it, as the fixture does.
    static RecordingScene* create(const std::string& name, std::vector<std::string>* log)
    {
        auto* scene = new RecordingScene();
        scene->init();
        scene->m_name = name;
        scene->m_log = log;
        scene->autorelease();
        return scene;
    }
    void onEnter() override
    {
        // Logs before calling the base, so this entry comes ahead of anything the base call sets
        // off.
        record("enter");
        KSScene::onEnter();
    }
    void onEnterTransitionDidFinish() override
    {
        record("finish");
        KSScene::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override
    {
        record("exitStart");
        KSScene::onExitTransitionDidStart();
    }
    void onExit() override
    {
        record("exit");
        KSScene::onExit();
    }
    void cleanup() override
    {
        record("cleanup");
        KSScene::cleanup();
    }

private:
    void record(const char* event) { m_log->push_back(std::string(event) + " " + m_name); }

    std::string m_name;
    std::vector<std::string>* m_log = nullptr;
};

// Counts the touches it claims.
class CountingLayer : public KSLayer {
public:
    static CountingLayer* create()
    {
        auto* layer = new CountingLayer();
        layer->init();
        // One-by-one mode hands each touch to ksTouchBegan below, which claims it by returning
        // true and bumps the counter.
        layer->setTouchMode(kKSTouchesOneByOne);
        layer->setTouchEnabled(true);
        layer->autorelease();
        return layer;
    }
    bool ksTouchBegan(KSTouch*, KSEvent*) override
    {
        ++began;
        return true;
    }
    int began = 0;
};

class TransitionTest : public SceneFixture {
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        outgoing = RecordingScene::create("A", &log);
        incoming = RecordingScene::create("B", &log);
        // Held by the test so that both can be inspected after the switch.
        incoming->retain();
        outgoing->retain();
        m_director->runWithScene(outgoing);
        // One frame lets the first scene take over, and clearing the log drops its start-up
        // entries so that tests see only the switch.
        frame();
        log.clear();
    }

    void TearDown() override
    {
        SceneFixture::TearDown();
        incoming->release();
        outgoing->release();
    }

    // Frames until the incoming scene runs on its own; -1 after 120 frames.
    int framesUntilIncomingRuns()
    {
        // Counting from 1 makes the result the number of frames run, including the one in which
        // the switch showed.
        for (int i = 1; i <= 120; ++i) {
            frame();
            if (m_director->getRunningScene() == incoming)
                return i;
        }
        return -1;
    }

    std::vector<std::string> log;
    RecordingScene* outgoing = nullptr;
    RecordingScene* incoming = nullptr;
};

} // namespace

TEST_F(TransitionTest, SlideInFromTopCallOrderAndPositions)
{
    KSTransitionSlideInT* transition = KSTransitionSlideInT::create(0.2f, incoming);
    ASSERT_NE(transition, nullptr);
    EXPECT_FALSE(transition->isInSceneOnTop()) << "the outgoing scene is drawn over the incoming one";
    m_director->replaceScene(transition);
    frame();
    EXPECT_EQ(m_director->getRunningScene(), transition);
    EXPECT_THAT(log, ElementsAre("exitStart A", "enter B"));
    // The incoming scene starts 639.5 above the origin while the outgoing one stays where it is.
    EXPECT_POINT(incoming->getPosition(), 0.0f, 639.5f);
    EXPECT_POINT(outgoing->getPosition(), 0.0f, 0.0f);

    // The first step starts the moves' clocks; three frames later a quarter
    // of the time has passed, which ease-out at rate 2 turns into half the way.
    for (int i = 0; i < 4; ++i)
        frame();
    EXPECT_NEAR(incoming->getPositionY(), 319.75f, 0.01f);
    EXPECT_NEAR(outgoing->getPositionY(), -319.75f, 0.01f);
    // The gap between the scenes stays 639.5 during the move, 319.75 minus -319.75, so the two
    // slide as one strip.
    EXPECT_FLOAT_EQ(incoming->getPositionY() - outgoing->getPositionY(), 639.5f);
    EXPECT_EQ(incoming->getPositionX(), 0.0f);
    log.clear();

    const int remaining = framesUntilIncomingRuns();
    ASSERT_GT(remaining, 0);
    // 0.2 s of moves at 1/60 s, a tick for the hand-over, a frame for the switch.
    EXPECT_LE(remaining, 12);
    // The outgoing scene exits before the incoming one finishes entering, and it is cleaned up
    // last.
    EXPECT_THAT(log, ElementsAre("exit A", "finish B", "cleanup A"));
    EXPECT_POINT(incoming->getPosition(), 0.0f, 0.0f);
    EXPECT_TRUE(incoming->isVisible());
    EXPECT_POINT(outgoing->getPosition(), 0.0f, 0.0f);
    // Touch dispatch is off during the slide and is expected back on once the incoming scene runs.
    EXPECT_TRUE(m_director->getTouchDispatcher()->isDispatchEvents());
}

TEST_F(TransitionTest, SlideInFromBottomStartsBelowAndDrawsOnTop)
{
    // The test expects scale and rotation set before the transition to be back at 1 and 0 when it
    // ends.
    incoming->setScale(3.0f);
    incoming->setRotation(45.0f);
    KSTransitionSlideInB* transition = KSTransitionSlideInB::create(0.2f, incoming);
    ASSERT_NE(transition, nullptr);
    EXPECT_TRUE(transition->isInSceneOnTop());
    m_director->replaceScene(transition);
    frame();
    // Sliding from the bottom starts the incoming scene 639.5 below the origin, the mirror of the
    // top case.
    EXPECT_POINT(incoming->getPosition(), 0.0f, -639.5f);
    ASSERT_GT(framesUntilIncomingRuns(), 0);
    EXPECT_POINT(incoming->getPosition(), 0.0f, 0.0f);
    EXPECT_EQ(incoming->getScale(), 1.0f);
    EXPECT_EQ(incoming->getRotation(), 0.0f);
    EXPECT_THAT(log, ElementsAre("exitStart A", "enter B", "exit A", "finish B", "cleanup A"));
}

TEST_F(TransitionTest, TouchesDuringTheSlideAreDropped)
{
    CountingLayer* layer = CountingLayer::create();
    incoming->addChild(layer);
    m_director->replaceScene(KSTransitionSlideInT::create(0.2f, incoming));
    frame();
    TouchScript finger;
    // This tap lands while the transition runs, and the layer counts none of it.
    finger.tap(100, 100);
    EXPECT_EQ(layer->began, 0);

    ASSERT_GT(framesUntilIncomingRuns(), 0);
    finger.tap(100, 100);
    EXPECT_EQ(layer->began, 1);
}

TEST_F(TransitionTest, FinishesWhileTheSchedulerPausesAllTimers)
{
    // The scheduler's timer pause flag stays raised for the whole switch; the transition must
    // still finish and give touch dispatch back, and the flag is lowered afterwards so later tests
    // run unpaused.
    m_director->getScheduler()->m_bPauseTimers = 1;
    m_director->replaceScene(KSTransitionSlideInT::create(0.2f, incoming));
    EXPECT_GT(framesUntilIncomingRuns(), 0);
    EXPECT_TRUE(m_director->getTouchDispatcher()->isDispatchEvents());
    m_director->getScheduler()->m_bPauseTimers = 0;
}

TEST_F(TransitionTest, RefusesANullOrTheRunningScene)
{
    EXPECT_EQ(KSTransitionSlideInT::create(0.2f, nullptr), nullptr);
    EXPECT_EQ(KSTransitionSlideInB::create(0.2f, outgoing), nullptr);
}

TEST(TransitionWithoutScene, SlidesInAgainstANewEmptyScene)
{
    KSDirector* director = KSDirector::sharedDirector();
    // With no scene running, the transition is expected to build its own empty outgoing scene with
    // no children.
    director->setOpenGLView(new KSHeadlessView());
    KSScene* scene = KSScene::create();
    KSTransitionSlideInT* transition = KSTransitionSlideInT::create(0.2f, scene);
    ASSERT_NE(transition, nullptr);
    ASSERT_NE(transition->getOutScene(), nullptr);
    EXPECT_NE(transition->getOutScene(), scene);
    EXPECT_EQ(transition->getOutScene()->getChildren(), nullptr);
    director->end();
    director->mainLoop();
}

TEST_F(TransitionTest, DirectorEndingMidSlideLeavesNothingBehind)
{
    m_director->replaceScene(KSTransitionSlideInT::create(0.2f, incoming));
    frame();
    frame();
    log.clear();
    // Ending mid-slide still runs the rest of the hand-over, then cleans up the incoming scene as
    // well.
    m_director->end();
    m_director->mainLoop();
    EXPECT_THAT(log, ElementsAre("exit A", "finish B", "cleanup A", "cleanup B"));
    // A fresh director for TearDown; AddressSanitizer reports whatever the slide kept alive.
    m_director = KSDirector::sharedDirector();
    m_director->setOpenGLView(new KSHeadlessView());
}
