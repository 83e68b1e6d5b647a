/*
 * Steps interval actions by hand through ManualRun and checks positions, rotations, scales and
 * opacities at chosen times. The checks cover the composite actions (sequence, spawn,
 * repeat-forever), reverses, copies and zero durations. The first step of a ManualRun applies
 * progress 0, and its dt is not added to the elapsed time, so after steps of 0.5, 0.5 and 0.5 the
 * action has seen progress 0, 0.5 and 1. The fixture provides a fresh KSNodeRGBA, so opacity
 * actions have a target that supports them, and a CallRecorder released on teardown.
 */
#include "ActionTestSupport.h"

#include "actions/ExtraAction.h"
#include "actions/KSCallFunc.h"
#include "actions/KSDelayTime.h"
#include "actions/KSFadeIn.h"
#include "actions/KSFadeOut.h"
#include "actions/KSFadeTo.h"
#include "actions/KSMoveBy.h"
#include "actions/KSMoveTo.h"
#include "actions/KSRepeatForever.h"
#include "actions/KSRotateBy.h"
#include "actions/KSRotateTo.h"
#include "actions/KSScaleBy.h"
#include "actions/KSScaleTo.h"
#include "actions/KSSequence.h"
#include "actions/KSSpawn.h"
#include "nodes/KSNodeRGBA.h"

using namespace kestrel;
using ::testing::ElementsAre;

namespace {

// One frame at 60 frames per second; summing it in float does not reach exactly 1.0 after 60
// frames.
constexpr float kFrame = 1.0f / 60;

class IntervalActions : public SceneFixture {
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        m_node = KSNodeRGBA::create();
        m_recorder = new CallRecorder();
    }
    void TearDown() override
    {
        m_recorder->release();
        SceneFixture::TearDown();
    }

    KSNodeRGBA* m_node = nullptr;
    CallRecorder* m_recorder = nullptr;
};

} // namespace

TEST_F(IntervalActions, MoveThenCallAtQuarterSeconds)
{
    ManualRun run(KSSequence::create(KSMoveBy::create(1.0f, KSPoint(100, 0)),
                                     KSCallFunc::create(m_recorder, callfunc_selector(CallRecorder::plain)),
                                     nullptr),
                  m_node);
    // Each 0.25 s step adds a quarter of the move after the first step, which only applies
    // progress 0. The move completes on the fifth step, where the call action fires in the same
    // step and the sequence reports done.
    const float expectedX[] = {0, 25, 50, 75, 100};
    for (int step = 0; step < 5; ++step) {
        SCOPED_TRACE(step + 1);
        const bool done = run.step(0.25f);
        EXPECT_EQ(m_node->getPositionX(), expectedX[step]);
        EXPECT_EQ(m_recorder->log.size(), step == 4 ? 1u : 0u);
        EXPECT_EQ(done, step == 4);
    }
}

TEST_F(IntervalActions, TimelinesAtOneSixtiethOfASecond)
{
    // Step 1 applies progress 0 without counting its frame time; 61 more
    // float frames are needed to reach 1 s (60 sum to 0.9999997).
    struct Sample {
        // Sample step is the 1-based step count after which x and y are checked.
        int step;
        float x, y;
    };
    ManualRun move(KSMoveBy::create(1.0f, KSPoint(60, 0)), m_node);
    const Sample moveSamples[] = {{1, 0, 0}, {2, 1, 0}, {31, 30, 0}, {61, 60, 0}, {62, 60, 0}};
    int step = 0;
    for (const Sample& sample : moveSamples) {
        while (step < sample.step) {
            ++step;
            // Only step 62 reports done: it is the first one whose accumulated float time reaches
            // 1 s.
            EXPECT_EQ(move.step(kFrame), step == 62) << "step " << step;
        }
        EXPECT_NEAR(m_node->getPositionX(), sample.x, 2e-4f) << "step " << step;
    }
    EXPECT_EQ(m_node->getPositionX(), 60.0f);

    // A sequence splits at 0.5: step 31 crosses it, finishing the first move exactly.
    m_node->setPosition(KSPoint(0, 0));
    ManualRun sequence(KSSequence::create(KSMoveBy::create(0.5f, KSPoint(30, 0)),
                                          KSMoveBy::create(0.5f, KSPoint(0, 30)), nullptr),
                       m_node);
    // By step 46, 45 frames (0.75 s) have counted, so the second move is halfway and y is 15.
    const Sample sequenceSamples[] = {{30, 29, 0}, {31, 30, 0}, {46, 30, 15}, {62, 30, 30}};
    step = 0;
    for (const Sample& sample : sequenceSamples) {
        while (step < sample.step) {
            ++step;
            EXPECT_EQ(sequence.step(kFrame), step == 62) << "step " << step;
        }
        EXPECT_NEAR(m_node->getPositionX(), sample.x, 2e-4f) << "step " << step;
        EXPECT_NEAR(m_node->getPositionY(), sample.y, 2e-4f) << "step " << step;
    }
    EXPECT_EQ(m_node->getPositionX(), 30.0f);
    EXPECT_EQ(m_node->getPositionY(), 30.0f);
}

TEST_F(IntervalActions, PropertyActionsTable)
{
    // Each row gives the prepare call, which sets the start value, the action, and a reader for
    // one property. It also gives the property's value at progress 0.5 and at completion.
    struct Case {
        const char* name;
        std::function<void()> prepare;
        KSActionInterval* action;
        std::function<float()> read;
        float halfway, end;
    } cases[] = {
        {"rotate to 350 from 10 turns back", [&] { m_node->setRotation(10); },
         KSRotateTo::create(1, 350), [&] { return m_node->getRotation(); }, 0, -10},
        {"rotate to 0 from 370 starts at 10", [&] { m_node->setRotation(370); },
         KSRotateTo::create(1, 0), [&] { return m_node->getRotation(); }, 5, 0},
        {"rotate to -90 from -200", [&] { m_node->setRotation(-200); },
         KSRotateTo::create(1, -90), [&] { return m_node->getRotationY(); }, -145, -90},
        {"rotate by 90 from 45", [&] { m_node->setRotation(45); }, KSRotateBy::create(1, 90),
         [&] { return m_node->getRotationX(); }, 90, 135},
        {"scale to 3 from 1", [&] { m_node->setScale(1); }, KSScaleTo::create(1, 3),
         [&] { return m_node->getScaleY(); }, 2, 3},
        {"scale by 2 from 1.5", [&] { m_node->setScale(1.5f); }, KSScaleBy::create(1, 2, 2),
         [&] { return m_node->getScaleX(); }, 2.25f, 3},
        {"fade in", [&] { m_node->setOpacity(0); }, KSFadeIn::create(1),
         [&] { return float(m_node->getOpacity()); }, 127, 255},
        {"fade out", [&] { m_node->setOpacity(255); }, KSFadeOut::create(1),
         [&] { return float(m_node->getOpacity()); }, 127, 0},
        {"fade to 100 from 200", [&] { m_node->setOpacity(200); }, KSFadeTo::create(1, 100),
         [&] { return float(m_node->getOpacity()); }, 150, 100},
        {"fade to 250 from 10", [&] { m_node->setOpacity(10); }, KSFadeTo::create(1, 250),
         [&] { return float(m_node->getOpacity()); }, 130, 250},
        {"move to (8, 4) from (2, 2)", [&] { m_node->setPosition(KSPoint(2, 2)); },
         KSMoveTo::create(1, KSPoint(8, 4)), [&] { return m_node->getPositionX(); }, 5, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        ManualRun run(c.action, m_node);
        // These two steps give progress 0, then 0.5. The third step reaches 1 and must report
        // done.
        run.step(0.5f);
        run.step(0.5f);
        EXPECT_FLOAT_EQ(c.read(), c.halfway);
        EXPECT_TRUE(run.step(0.5f));
        EXPECT_FLOAT_EQ(c.read(), c.end);
    }
}

TEST_F(IntervalActions, ReversesAndRestarts)
{
    // ScaleBy reverses by the inverse factor, starting from wherever the node is.
    m_node->setScale(3);
    // Scale factors (2, 4) reverse to (1/2, 1/4), applied to the node's current scale of 3: 1.5
    // and 0.75.
    KSScaleBy* scale = KSScaleBy::create(1, 2, 4);
    ManualRun shrink(scale->reverse(), m_node);
    shrink.step(0);
    shrink.step(1);
    EXPECT_FLOAT_EQ(m_node->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(m_node->getScaleY(), 0.75f);

    // MoveTo reverses by the delta of its last start.
    EXPECT_EQ(static_cast<KSMoveBy*>(KSMoveTo::create(1, KSPoint(5, 5))->reverse())->getDuration(), 1.0f);
    m_node->setPosition(KSPoint(10, 0));
    KSMoveTo* moveTo = KSMoveTo::create(1, KSPoint(30, 0));
    // Starting from 10 toward 30 stores the delta +20, so the reverse is a move by -20 that ends
    // at -10.
    moveTo->startWithTarget(m_node);
    ManualRun back(moveTo->reverse(), m_node);
    back.step(0);
    back.step(1);
    EXPECT_EQ(m_node->getPositionX(), -10.0f);

    // Reverse of (move by (10, 0), fade in) is (fade out, move by (-10, 0)).
    m_node->setPosition(KSPoint(10, 0));
    m_node->setOpacity(255);
    KSSequence* forward = KSSequence::create(KSMoveBy::create(1, KSPoint(10, 0)), KSFadeIn::create(1), nullptr);
    ManualRun reverse(forward->reverse(), m_node);
    // The reversed sequence runs fade out, then move by (-10, 0). After 1 s the fade is complete
    // but the move has not advanced, so x is still 10.
    reverse.step(0);
    reverse.step(1);
    EXPECT_EQ(m_node->getOpacity(), 0);
    EXPECT_EQ(m_node->getPositionX(), 10.0f);
    reverse.step(1);
    EXPECT_EQ(m_node->getPositionX(), 0.0f);
    EXPECT_TRUE(reverse.finished);

    // Absolute rotate-to and scale-to have no reverse and return null.
    EXPECT_EQ(KSRotateTo::create(1, 10)->reverse(), nullptr);
    EXPECT_EQ(KSScaleTo::create(1, 10)->reverse(), nullptr);
}

TEST_F(IntervalActions, SequenceBuilders)
{
    EXPECT_EQ(KSSequence::create(nullptr), nullptr);
    // A null first action makes both builders return null.
    EXPECT_EQ(KSSpawn::create(nullptr, KSDelayTime::create(1)), nullptr);

    KSSequence* lone = KSSequence::create(KSDelayTime::create(2.5f));
    ASSERT_NE(lone, nullptr);
    EXPECT_EQ(lone->getDuration(), 2.5f);
    EXPECT_EQ(KSSequence::create(KSDelayTime::create(1), KSDelayTime::create(2), nullptr)->getDuration(), 3.0f);
    // Actions after a null in the list are not used.
    EXPECT_EQ(KSSequence::create(KSDelayTime::create(1), nullptr, KSDelayTime::create(2))->getDuration(), 1.0f);
    // A spawn lasts as long as its longest action: max(1, 3, 2) = 3.
    EXPECT_EQ(KSSpawn::create(KSDelayTime::create(1), KSDelayTime::create(3), KSDelayTime::create(2))->getDuration(), 3.0f);

    // Zero durations become the float epsilon: done in the second step.
    ManualRun zero(KSDelayTime::create(0), m_node);
    EXPECT_FALSE(zero.step(kFrame));
    EXPECT_TRUE(zero.step(kFrame));
    // A sequence of two ExtraAction instances likewise finishes only on its second step.
    ManualRun empty(KSSequence::create(ExtraAction::create(), ExtraAction::create(), nullptr), m_node);
    EXPECT_FALSE(empty.step(kFrame));
    EXPECT_TRUE(empty.step(kFrame));
}

TEST_F(IntervalActions, OneLargeStepRunsEveryNestedActionInOrder)
{
    std::vector<std::string> log;
    ManualRun run(KSSequence::create(
                      KSSequence::create(ProbeAction::create("A", 1, &log),
                                         KSCallFunc::create(m_recorder, callfunc_selector(CallRecorder::plain)), nullptr),
                      KSSequence::create(ProbeAction::create("B", 1, &log),
                                         ProbeAction::create("C", 0, &log), nullptr),
                      nullptr),
                  m_node);
    // The outer sequence starts only the first action of its first inner sequence; the first step
    // delivers progress 0.
    run.step(0);
    EXPECT_THAT(log, ElementsAre("start A", "update 0.00 A"));
    log.clear();
    // A 10 s step overshoots the 2 s total. Every remaining action is still started, updated to
    // 1.00 and stopped in order, including the zero-duration C, and the call action between A and
    // B fires once.
    EXPECT_TRUE(run.step(10));
    EXPECT_THAT(log, ElementsAre("update 1.00 A", "stop A", "start B", "update 1.00 B", "stop B",
                                 "start C", "update 1.00 C", "stop C"));
    EXPECT_THAT(m_recorder->log, ElementsAre("plain"));
}

TEST_F(IntervalActions, SpawnPadsTheShorterAction)
{
    std::vector<std::string> log;
    ProbeAction* shortOne = ProbeAction::create("short", 1, &log);
    ProbeAction* longOne = ProbeAction::create("long", 3, &log);
    // The 1 s action is padded to match the 3 s one, so the spawn reports 3 s.
    ManualRun run(KSSpawn::createWithTwoActions(shortOne, longOne), m_node);
    EXPECT_EQ(static_cast<KSSpawn*>(run.action)->getDuration(), 3.0f);
    run.step(0);
    // 1.5 s of 3 s is progress 0.5 for the long action; the short one has already reached 1 after
    // its own 1 s.
    run.step(1.5f);
    EXPECT_EQ(shortOne->lastProgress, 1.0f);
    EXPECT_FLOAT_EQ(longOne->lastProgress, 0.5f);
    run.step(1.5f);
    EXPECT_TRUE(run.finished);
    EXPECT_EQ(longOne->lastProgress, 1.0f);
    // The padded short action starts lazily, inside the padding sequence.
    EXPECT_THAT(log, ElementsAre("start long", "start short", "update 0.00 short", "update 0.00 long",
                                 "update 1.00 short", "stop short", "update 0.50 long",
                                 "update 1.00 long", "stop long"));

    // Two moves started together add up.
    m_node->setPosition(KSPoint(0, 0));
    ManualRun both(KSSpawn::create(KSMoveBy::create(1, KSPoint(100, 0)),
                                   KSMoveBy::create(1, KSPoint(0, 100)), nullptr),
                   m_node);
    // Seventy frames exceed the 62 needed. Both moves add their deltas to the node's current
    // position, so they combine to (100, 100) rather than overwrite each other.
    for (int i = 0; i < 70; ++i)
        both.step(kFrame);
    EXPECT_EQ(m_node->getPositionX(), 100.0f);
    EXPECT_EQ(m_node->getPositionY(), 100.0f);
}

TEST_F(IntervalActions, RepeatForeverCarriesOverTheExtraTime)
{
    std::vector<std::string> log;
    ProbeAction* inner = ProbeAction::create("I", 1, &log);
    ManualRun run(KSRepeatForever::create(inner), m_node);
    // The first step only starts the inner action at progress 0; its 1.25 s does not count.
    run.step(1.25f);
    EXPECT_EQ(inner->lastProgress, 0.0f);
    // 1.25 s completes the 1 s round, restarts the inner action and hands it the remaining 0.25 s.
    run.step(1.25f);
    EXPECT_FLOAT_EQ(inner->lastProgress, 0.25f);
    EXPECT_THAT(log, ElementsAre("start I", "update 0.00 I", "update 1.00 I", "start I",
                                 "update 0.00 I", "update 0.25 I"));
    // A frame longer than a round restarts only once per step.
    run.step(3.0f);
    // Even with 3 s elapsed, the round ends at progress 1.0 and the repeat itself never finishes.
    EXPECT_EQ(inner->lastProgress, 1.0f);
    EXPECT_FALSE(run.finished);

    // Moves repeat from wherever the last round ended.
    m_node->setPosition(KSPoint(0, 0));
    ManualRun moves(KSRepeatForever::create(KSMoveBy::create(1, KSPoint(100, 0))), m_node);
    moves.step(1.25f);
    moves.step(1.25f);
    // The second round starts at 100 and gets 0.25 of its 100 units, giving 125.
    EXPECT_FLOAT_EQ(m_node->getPositionX(), 125.0f);
}

TEST_F(IntervalActions, FadeOnANodeWithoutOpacityIsHarmless)
{
    // A plain KSNode has no opacity, so both fades must run to completion without touching
    // anything.
    KSNode* plain = KSNode::create();
    ManualRun run(KSFadeTo::create(1, 100), plain);
    run.step(0);
    EXPECT_TRUE(run.step(1));
    ManualRun fadeIn(KSFadeIn::create(1), plain);
    fadeIn.step(0);
    EXPECT_TRUE(fadeIn.step(1));
}

TEST_F(IntervalActions, CopiesDoNotShareInnerActions)
{
    std::vector<std::string> log;
    ProbeAction* probe = ProbeAction::create("A", 1, &log);
    KSSequence* original = KSSequence::create(probe, nullptr);
    original->setTag(3);
    // The copy keeps tag 3 and the 1 s duration, and holds its own copy of the probe.
    KSSequence* copy = static_cast<KSSequence*>(original->copy()->autorelease());
    EXPECT_EQ(copy->getTag(), 3);
    EXPECT_EQ(copy->getDuration(), 1.0f);

    ManualRun run(copy, m_node);
    run.step(0);
    run.step(1);
    EXPECT_TRUE(run.finished);
    EXPECT_THAT(log, ElementsAre("start A", "update 0.00 A", "update 1.00 A", "stop A"));
    EXPECT_EQ(probe->lastProgress, -1.0f);  // the original's probe never ran
}
