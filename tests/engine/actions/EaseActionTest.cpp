/*
 * Checks the ease wrappers around an interval action. Each wrapper is built around a probe action,
 * started on a node and stepped, and the test reads the progress the probe last received. The
 * wrapper keeps the inner action's duration and runs on its own clock: it turns each elapsed
 * fraction into an eased progress and passes only that value to the inner action's update. Further
 * checks cover which ease type and rate a reverse produces, and the state of copies.
 */
#include "ActionTestSupport.h"

#include "actions/KSActionEase.h"
#include "actions/KSEaseExponentialIn.h"
#include "actions/KSEaseExponentialOut.h"
#include "actions/KSEaseInOut.h"
#include "actions/KSEaseOut.h"
#include "actions/KSMoveBy.h"

#include <functional>

using namespace kestrel;

using EaseActions = SceneFixture;

TEST_F(EaseActions, CurvesAtSampledPoints)
{
    // One row per sample: the factory wraps the probe, progress is fed to the ease's update, and
    // expected is the progress the probe must receive. For example, ease-out rate 3 at 0.125 gives
    // 0.125^(1/3) = 0.5. In-out rate 2 at 0.25 doubles the time to 0.5 and gives 0.5 * 0.5^2 =
    // 0.125. Exponential out at 0.1 gives 1 - 2^(-1) = 0.5.
    struct Case {
        const char* name;
        std::function<KSActionEase*(KSActionInterval*)> make;
        float progress;
        float expected;
    } cases[] = {
        {"plain", [](KSActionInterval* a) { return KSActionEase::create(a); }, 0.3f, 0.3f},
        {"out rate 2 at 0.25", [](KSActionInterval* a) { return KSEaseOut::create(a, 2); }, 0.25f, 0.5f},
        {"out rate 2 at 1", [](KSActionInterval* a) { return KSEaseOut::create(a, 2); }, 1, 1},
        {"out rate 3 at 0.125", [](KSActionInterval* a) { return KSEaseOut::create(a, 3); }, 0.125f, 0.5f},
        {"in-out at 0.25", [](KSActionInterval* a) { return KSEaseInOut::create(a, 2); }, 0.25f, 0.125f},
        {"in-out at 0.5", [](KSActionInterval* a) { return KSEaseInOut::create(a, 2); }, 0.5f, 0.5f},
        {"in-out at 0.75", [](KSActionInterval* a) { return KSEaseInOut::create(a, 2); }, 0.75f, 0.875f},
        {"in-out at 1", [](KSActionInterval* a) { return KSEaseInOut::create(a, 2); }, 1, 1},
        {"exponential in at 0", [](KSActionInterval* a) { return KSEaseExponentialIn::create(a); }, 0, 0},
        {"exponential in at 0.5", [](KSActionInterval* a) { return KSEaseExponentialIn::create(a); },
         0.5f, 0.03125f - 0.001f},
        {"exponential in at 1 stops short", [](KSActionInterval* a) { return KSEaseExponentialIn::create(a); },
         1, 0.999f},
        {"exponential out at 0", [](KSActionInterval* a) { return KSEaseExponentialOut::create(a); }, 0, 0},
        {"exponential out at 0.1", [](KSActionInterval* a) { return KSEaseExponentialOut::create(a); },
         0.1f, 0.5f},
        {"exponential out at 1", [](KSActionInterval* a) { return KSEaseExponentialOut::create(a); }, 1, 1},
    };
    // One node serves every case, because each case builds and starts a fresh probe and ease.
    KSNode* node = KSNode::create();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProbeAction* probe = ProbeAction::create("p", 2, nullptr);
        // The ease must report its inner probe's 2 s duration and hold that same probe.
        KSActionEase* ease = c.make(probe);
        ASSERT_NE(ease, nullptr);
        EXPECT_EQ(ease->getDuration(), 2.0f);
        EXPECT_EQ(ease->getInnerAction(), probe);
        ease->startWithTarget(node);
        // Calling update directly skips the ease's clock, so progress goes straight through the
        // curve. The 2e-6 tolerance absorbs float rounding in the power functions. The exact 0 and
        // 1 rows show that those endpoints are returned unrounded, apart from exponential-in at 1.
        ease->update(c.progress);
        EXPECT_NEAR(probe->lastProgress, c.expected, 2e-6f);
    }
}

TEST_F(EaseActions, EaseStepsByItsOwnClockAndStopsItsInnerAction)
{
    std::vector<std::string> log;
    KSNode* node = KSNode::create();
    // The ease-out has rate 2 over a 1 s probe. Elapsed fractions 0, 0.25 and 1.0 map to 0,
    // sqrt(0.25) = 0.5 and 1.0, and finishing stops the probe.
    ManualRun run(KSEaseOut::create(ProbeAction::create("p", 1, &log), 2), node);
    run.step(0);
    run.step(0.25f);
    EXPECT_TRUE(run.step(0.75f));
    EXPECT_THAT(log, ::testing::ElementsAre("start p", "update 0.00 p", "update 0.50 p",
                                            "update 1.00 p", "stop p"));

    // Around a zero-duration action: epsilon duration, done in the second step,
    // and the inner action is never stepped.
    log.clear();
    ProbeAction* instant = ProbeAction::create("z", 0, &log);
    ManualRun zero(KSEaseInOut::create(instant, 2), node);
    // The inner duration is 0, so the ease substitutes the epsilon. The first step only starts it
    // and the second completes it.
    EXPECT_EQ(static_cast<KSActionEase*>(zero.action)->getDuration(), kKSActionEpsilon);
    EXPECT_FALSE(zero.step(1.0f / 60));
    EXPECT_TRUE(zero.step(1.0f / 60));
    EXPECT_TRUE(instant->isFirstTick());
}

TEST_F(EaseActions, ReversesWrapTheReversedInnerAction)
{
    KSNode* node = KSNode::create();
    KSEaseOut* ease = KSEaseOut::create(KSMoveBy::create(1, KSPoint(10, 0)), 2);
    // Reversing an ease-out inverts its rate, so rate 2 becomes 0.5, and wraps the reversed move.
    auto* reversed = dynamic_cast<KSEaseOut*>(ease->reverse());
    ASSERT_NE(reversed, nullptr);
    EXPECT_EQ(reversed->getRate(), 0.5f);

    // The node starts at 10, so the reversed move by (-10, 0) ends at 0.
    node->setPosition(KSPoint(10, 0));
    ManualRun run(reversed, node);
    run.step(0);
    run.step(0.5f);  // 0.5 ^ (1 / 0.5) = 0.25 of the way back
    EXPECT_FLOAT_EQ(node->getPositionX(), 7.5f);
    run.step(0.5f);
    EXPECT_EQ(node->getPositionX(), 0.0f);

    // Exponential in and out swap types when reversed.
    EXPECT_NE(dynamic_cast<KSEaseExponentialOut*>(
                  KSEaseExponentialIn::create(KSMoveBy::create(1, KSPoint(1, 0)))->reverse()),
              nullptr);
    EXPECT_NE(dynamic_cast<KSEaseExponentialIn*>(
                  KSEaseExponentialOut::create(KSMoveBy::create(1, KSPoint(1, 0)))->reverse()),
              nullptr);
    // In-out is symmetric, so its reverse keeps rate 3.
    auto* inOut = dynamic_cast<KSEaseInOut*>(KSEaseInOut::create(KSMoveBy::create(1, KSPoint(1, 0)), 3)->reverse());
    ASSERT_NE(inOut, nullptr);
    EXPECT_EQ(inOut->getRate(), 3.0f);

    // Copies are unstarted and keep the rate.
    auto* copy = static_cast<KSEaseOut*>(ease->copy()->autorelease());
    EXPECT_EQ(copy->getRate(), 2.0f);
    // The copy wraps its own copy of the inner action, not the original one.
    EXPECT_NE(copy->getInnerAction(), ease->getInnerAction());
    EXPECT_EQ(KSActionEase::create(nullptr), nullptr);
}
