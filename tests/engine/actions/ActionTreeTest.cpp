#include "ActionTestSupport.h"

#include "actions/KSCallFuncN.h"
#include "actions/KSDelayTime.h"
#include "actions/KSEaseInOut.h"
#include "actions/KSFadeTo.h"
#include "actions/KSMoveBy.h"
#include "actions/KSMoveTo.h"
#include "actions/KSRepeatForever.h"
#include "actions/KSRotateBy.h"
#include "actions/KSScaleTo.h"
#include "actions/KSSequence.h"
#include "actions/KSSpawn.h"
#include "core/KSScheduler.h"
#include "nodes/KSNodeRGBA.h"
#include "nodes/KSScene.h"

using namespace kestrel;
using ::testing::ElementsAre;

using ActionTree = SceneFixture;

TEST_F(ActionTree, DirectorDrivesATreeOfActionsToItsEndState)
{
    CallRecorder* recorder = new CallRecorder();
    KSScene* scene = KSScene::create();
    KSNodeRGBA* node = KSNodeRGBA::create();
    KSNode* spinner = KSNode::create();
    scene->addChild(node);
    scene->addChild(spinner);

    // 1.5 s in all: the path ends at 1.25 s, the scale and fade at 1.5 s.
    KSAction* tree = node->runAction(KSSpawn::create(
        KSSequence::create(KSMoveTo::create(0.5f, KSPoint(100, 50)), KSDelayTime::create(0.25f),
                           KSMoveBy::create(0.5f, KSPoint(-50, 0)),
                           KSCallFuncN::create(recorder, callfuncN_selector(CallRecorder::withNode)),
                           nullptr),
        KSSequence::create(KSEaseInOut::create(KSScaleTo::create(1.0f, 2.0f), 2.0f),
                           KSFadeTo::create(0.5f, 64), nullptr),
        KSRotateBy::create(1.5f, 270.0f), nullptr));
    tree->setTag(1);
    // Tag 2 stands still while the scheduler's pause-timers flag is set.
    spinner->runAction(KSRepeatForever::create(KSRotateBy::create(0.5f, 90.0f)))->setTag(2);

    m_director->runWithScene(scene);
    frame();  // the scene enters; actions were waiting, paused
    EXPECT_TRUE(node->isRunning());

    // Frame 2 is every action's first tick, so frame n has run n - 2 frame times.
    for (int n = 2; n <= 40; ++n)
        frame();
    // In the delay: the first move has ended exactly.
    EXPECT_EQ(node->getPosition().x, 100.0f);
    EXPECT_EQ(node->getPosition().y, 50.0f);
    // Eased scale: progress 38/60 of its 1 s, past the middle of the in-out curve.
    const float u = 2.0f * 38 / 60;
    EXPECT_NEAR(node->getScaleX(), 1.0f + (1.0f - 0.5f * (2 - u) * (2 - u)), 0.01f);
    EXPECT_NEAR(node->getRotation(), 270.0f * 38 / 60 / 1.5f, 0.5f);
    EXPECT_TRUE(recorder->log.empty());

    m_director->getScheduler()->m_bPauseTimers = true;
    const float spinnerAt40 = spinner->getRotation();
    for (int n = 41; n <= 60; ++n)
        frame();
    EXPECT_EQ(spinner->getRotation(), spinnerAt40);
    m_director->getScheduler()->m_bPauseTimers = false;

    for (int n = 61; n <= 120; ++n)
        frame();

    EXPECT_EQ(node->getPosition().x, 50.0f);
    EXPECT_EQ(node->getPosition().y, 50.0f);
    EXPECT_EQ(node->getScaleX(), 2.0f);
    EXPECT_EQ(node->getScaleY(), 2.0f);
    EXPECT_EQ(node->getOpacity(), 64);
    EXPECT_EQ(node->getRotation(), 270.0f);
    EXPECT_THAT(recorder->log, ElementsAre("node"));
    EXPECT_THAT(recorder->nodes, ElementsAre(node));
    EXPECT_EQ(node->getActionByTag(1), nullptr);

    // The spinner ran 118 frame times minus the 20 it was held: 98 * 180 degrees a second.
    ASSERT_NE(spinner->getActionByTag(2), nullptr);
    EXPECT_NEAR(spinner->getRotation(), 98.0f * 180.0f / 60.0f, 0.5f);
    recorder->release();
}
