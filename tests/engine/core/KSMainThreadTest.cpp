/*
 * Checks that KSMainThread counts frame-state changes made off the frame thread and logs each kind
 * of change once, while changes made on the frame thread are neither counted nor logged. The
 * fixture keeps a retained parent and child node and resets the counter around each test;
 * changeTheTree makes ten counted changes per call. Tests capture stdout around a worker thread,
 * then compare the counter with the number of changes and count log phrases with occurrences.
 */
#include "DirectorFixture.h"
#include "HangGuard.h"

#include "actions/KSDelayTime.h"
#include "core/KSMainThread.h"
#include "nodes/KSNode.h"

#include <functional>
#include <string>
#include <thread>

using namespace kestrel;

namespace {

class KSMainThreadTest : public DirectorFixture {
protected:
    void SetUp() override
    {
        DirectorFixture::SetUp();
        // The counter is reset after the base setup, so each test starts from zero.
        KSMainThread::resetFrameStateChanges();
        // Retained so both nodes survive pool drains in the frames the tests run.
        m_parent = KSNode::create();
        m_parent->retain();
        m_child = KSNode::create();
        m_child->retain();
    }
    void TearDown() override
    {
        m_child->release();
        m_parent->release();
        KSMainThread::resetFrameStateChanges();
        DirectorFixture::TearDown();
    }

    // Two adds, two removals and the child's two clean-ups, each of which
    // also stops its actions and unschedules its timers: ten changes.
    void changeTheTree()
    {
        m_parent->addChild(m_child);
        m_parent->removeChild(m_child, true);
        m_parent->addChild(m_child);
        m_parent->removeAllChildrenWithCleanup(true);
    }

    KSNode* m_parent = nullptr;
    KSNode* m_child = nullptr;
    HangGuard m_guard{std::chrono::seconds(60), "changes from a worker thread"};
};

// The search resumes one character past each match, so overlapping matches count: "aa" occurs
// twice in "aaa".
size_t occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST_F(KSMainThreadTest, ChangesOffTheFrameThreadAreCountedAndLoggedOncePerKind)
{
    // The frame marks this thread as the main one, so the next call makes no counted changes.
    frame();
    testing::internal::CaptureStdout();
    changeTheTree();
    EXPECT_EQ(KSMainThread::offThreadFrameStateChanges(), 0);

    std::thread worker([this] {
        changeTheTree();
        changeTheTree();
    });
    worker.join();
    const std::string log = testing::internal::GetCapturedStdout();
    // Two rounds on the worker make 20 changes, and all of them are counted.
    EXPECT_EQ(KSMainThread::offThreadFrameStateChanges(), 20);
    // Only five messages appear for 20 changes: one for each of the five kinds.
    EXPECT_EQ(occurrences(log, "off the main thread"), 5u) << log;
    for (const char* kind : {"a child added", "a child removed", "a node cleaned up", "an action stopped",
                             "a timer or update unscheduled"})
        EXPECT_EQ(occurrences(log, kind), 1u) << kind << "\n" << log;
}

// Timers and actions change what the next frames do to the scene: a worker
// touching them races with the frame as a tree change does.
TEST_F(KSMainThreadTest, TimersAndActionsChangedOffTheFrameThreadAreCountedAndLoggedOncePerKind)
{
    struct Ticker : public KSNode {
        void tick(float) {}
    };
    auto* node = new Ticker();
    // Tag 1 lets stopActionByTag stop this action alone, so the stop case makes two separate
    // changes.
    KSAction* first = KSDelayTime::create(5.0f);
    first->setTag(1);
    // Both actions are retained, so they can be run again in later cases after stopAllActions lets
    // go of them.
    first->retain();
    KSAction* second = KSDelayTime::create(5.0f);
    second->retain();
    const auto tick = schedule_selector(Ticker::tick);
    const struct {
        const char* kind;
        std::function<void()> onMain;    // sets up what the worker changes
        std::function<void()> onWorker;  // two changes of the kind
    } cases[] = {
        {"a timer or update scheduled", [] {},
         [&] {
             node->scheduleUpdate();
             node->schedule(tick, 1.0f);
         }},
        {"a timer or update unscheduled",
         [&] {
             node->scheduleUpdate();
             node->schedule(tick, 1.0f);
         },
         [&] {
             node->unscheduleUpdate();
             node->unschedule(tick);
         }},
        {"an action run", [] {},
         [&] {
             node->runAction(first);
             node->runAction(second);
         }},
        {"an action stopped",
         [&] {
             node->runAction(first);
             node->runAction(second);
         },
         [&] {
             node->stopActionByTag(1);
             node->stopAllActions();
         }},
    };
    frame();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // Clears the previous case's timers and actions on the main thread before that case's
        // setup.
        node->unscheduleAllSelectors();
        node->stopAllActions();
        c.onMain();
        // The reset comes after the main-thread setup, so only the worker's two changes are
        // counted.
        KSMainThread::resetFrameStateChanges();
        testing::internal::CaptureStdout();
        std::thread worker(c.onWorker);
        worker.join();
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(KSMainThread::offThreadFrameStateChanges(), 2);
        EXPECT_EQ(occurrences(log, "off the main thread"), 1u) << log;
        EXPECT_EQ(occurrences(log, c.kind), 1u) << log;
    }
    node->unscheduleAllSelectors();
    node->stopAllActions();
    second->release();
    first->release();
    node->release();
}

// The thread running the frames is the main one, whichever made the director.
TEST_F(KSMainThreadTest, TheFrameThreadIsTheMainOne)
{
    // Another thread can claim the main role, but the next frame claims it back for the thread
    // that runs the frames.
    std::thread other([] { KSMainThread::setCurrent(); });
    other.join();
    EXPECT_FALSE(KSMainThread::isCurrent());
    frame();
    EXPECT_TRUE(KSMainThread::isCurrent());
    changeTheTree();
    EXPECT_EQ(KSMainThread::offThreadFrameStateChanges(), 0);
}

} // namespace
