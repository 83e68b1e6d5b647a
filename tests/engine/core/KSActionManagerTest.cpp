/*
 * Drives the action manager both directly through update(dt) and through whole director frames,
 * using StepAction to log each step and run a hook from inside it. Tests check the order in which
 * targets and actions step, what happens when a step removes or adds actions, when finished
 * actions are stopped and released, and how paused targets, the scheduler's pause-timers flag and
 * its time scale hold back or speed up steps. node() keeps one retained reference to each node,
 * and TearDown cleans those nodes up and releases them before the director is purged.
 */
#include "DirectorFixture.h"

#include "actions/KSAction.h"
#include "core/KSActionManager.h"
#include "core/KSScheduler.h"
#include "nodes/KSNode.h"
#include "nodes/KSScene.h"

#include <functional>
#include <string>
#include <vector>

using namespace kestrel;

namespace {

// An action that takes a number of steps, logging each as "name" and running
// an optional hook inside its step.
class StepAction : public KSAction {
public:
    // steps is the number of step calls after which isDone is true; the default 1000 keeps an
    // action running through every test here, and 0 makes it done before its first step.
    static StepAction* create(std::string name, std::vector<std::string>* log, int steps = 1000)
    {
        auto* action = new StepAction(std::move(name), log, steps);
        action->autorelease();
        return action;
    }
    void startWithTarget(KSNode* target) override
    {
        KSAction::startWithTarget(target);
        // Restarting resets the count of steps taken.
        taken = 0;
    }
    void step(float dt) override
    {
        ++taken;
        time += dt;
        m_log->push_back(m_name);
        if (onStep)
            onStep();
    }
    bool isDone() override { return taken >= m_steps; }
    void stop() override
    {
        // Counts stop calls so tests can tell a removed action, which is not stopped, from a
        // finished one, which is stopped once.
        ++stops;
        KSAction::stop();
    }

    int taken = 0;
    int stops = 0;
    float time = 0.0f;
    std::function<void()> onStep;

private:
    StepAction(std::string name, std::vector<std::string>* log, int steps)
        : m_name(std::move(name)), m_log(log), m_steps(steps)
    {
    }
    std::string m_name;
    std::vector<std::string>* m_log;
    int m_steps;
};

class ActionManagerTest : public DirectorFixture {
protected:
    KSActionManager* manager() { return m_director->getActionManager(); }
    // Returns a retained node that outlives pool drains until TearDown.
    KSNode* node()
    {
        KSNode* n = KSNode::create();
        n->retain();
        m_nodes.push_back(n);
        return n;
    }
    void TearDown() override
    {
        for (KSNode* n : m_nodes) {
            n->cleanup();
            n->release();
        }
        DirectorFixture::TearDown();
    }
    std::vector<std::string> m_log;
    std::vector<KSNode*> m_nodes;
};

} // namespace

TEST_F(ActionManagerTest, TargetsStepInEntryOrderAndARecreatedEntryGoesLast)
{
    KSNode* a = node();
    KSNode* b = node();
    // a's second action joins a's existing entry, so both of a's actions step before b's.
    manager()->addAction(StepAction::create("a1", &m_log), a, false);
    manager()->addAction(StepAction::create("b1", &m_log), b, false);
    manager()->addAction(StepAction::create("a2", &m_log), a, false);
    manager()->update(0.1f);
    EXPECT_EQ(m_log, (std::vector<std::string>{"a1", "a2", "b1"}));

    // Removing all of a's actions drops a's entry, so the new one is placed after b's.
    manager()->removeAllActionsFromTarget(a);
    manager()->addAction(StepAction::create("a3", &m_log), a, false);
    m_log.clear();
    manager()->update(0.1f);
    EXPECT_EQ(m_log, (std::vector<std::string>{"b1", "a3"}));
}

TEST_F(ActionManagerTest, RemovalAndAdditionDuringAStep)
{
    KSNode* n = node();
    StepAction* a = StepAction::create("a", &m_log);
    StepAction* b = StepAction::create("b", &m_log);
    StepAction* c = StepAction::create("c", &m_log);
    a->retain();
    manager()->addAction(a, n, false);
    manager()->addAction(b, n, false);
    manager()->addAction(c, n, false);
    drainPool();
    // B removes the earlier A: C is neither skipped nor repeated; an action
    // added meanwhile runs in the same frame, after the others.
    b->onStep = [&] {
        // Removing a during b's step must not shift the walk; a is released without being stopped.
        manager()->removeAction(a);
        manager()->addAction(StepAction::create("d", &m_log), n, false);
        // The hook clears itself so that d is added only once.
        b->onStep = nullptr;
    };
    manager()->update(0.1f);
    EXPECT_EQ(m_log, (std::vector<std::string>{"a", "b", "c", "d"}));
    // Only the test's own reference remains, and stop was never called.
    EXPECT_EQ(a->retainCount(), 1u);
    EXPECT_EQ(a->stops, 0);
    m_log.clear();
    manager()->update(0.1f);
    EXPECT_EQ(m_log, (std::vector<std::string>{"b", "c", "d"}));
    a->release();
}

TEST_F(ActionManagerTest, ActionStoppingAllActionsOfItsTargetStaysAliveThroughItsStep)
{
    KSNode* n = node();
    StepAction* self = StepAction::create("self", &m_log);
    StepAction* later = StepAction::create("later", &m_log);
    self->onStep = [&] {
        // Stops every action on n, including the one now stepping, so later never gets a step.
        n->stopAllActions();
        // Still alive here; the manager holds the last reference (ASan).
        EXPECT_EQ(self->retainCount(), 1u);
        // Writes a member after the stop, which would touch freed memory if the manager had
        // already let go of self.
        self->time += 0.0f;
    };
    n->runAction(self);  // node not running: paused entry
    n->runAction(later);
    drainPool();
    manager()->update(0.1f);
    // Nothing steps while the entry is paused.
    EXPECT_TRUE(m_log.empty());
    // Entering the node resumes its entry.
    n->onEnter();
    const uint32_t nodeRefs = n->retainCount();
    manager()->update(0.1f);
    EXPECT_EQ(m_log, (std::vector<std::string>{"self"}));
    EXPECT_EQ(n->retainCount(), nodeRefs - 1);  // the entry went after the walk
    m_log.clear();
    manager()->update(0.1f);
    // The removed entry runs nothing afterwards.
    EXPECT_TRUE(m_log.empty());
    n->onExit();
}

TEST_F(ActionManagerTest, DoneActionIsStoppedAndRemoved)
{
    KSNode* n = node();
    StepAction* a = StepAction::create("a", &m_log, 2);
    a->setTag(7);
    a->retain();
    manager()->addAction(a, n, false);
    drainPool();
    EXPECT_EQ(manager()->getActionByTag(7, n), a);
    // Two steps finish the action; the manager then stops it once, clears its target and drops it
    // from the tag lookup.
    manager()->update(0.1f);
    manager()->update(0.1f);
    EXPECT_EQ(a->stops, 1);
    EXPECT_EQ(a->getTarget(), nullptr);
    EXPECT_EQ(a->getOriginalTarget(), n);
    EXPECT_EQ(manager()->getActionByTag(7, n), nullptr);
    // The manager's reference is gone, leaving only the test's.
    EXPECT_EQ(a->retainCount(), 1u);
    a->release();
}

// While the main scheduler's pause-timers flag is set, tags above 1 stand
// still and the rest run.
TEST_F(ActionManagerTest, PauseTimersFlagFreezesActionsTaggedAboveOne)
{
    KSNode* n = node();
    // Each row pairs a tag with whether its action should keep stepping while the flag is set.
    const std::vector<std::pair<int, bool>> table = {
        {-1, true}, {0, true}, {1, true}, {2, false}, {5, false}};
    std::vector<StepAction*> actions;
    for (const auto& row : table) {
        StepAction* action = StepAction::create(std::to_string(row.first), &m_log);
        action->setTag(row.first);
        manager()->addAction(action, n, false);
        actions.push_back(action);
    }
    // The flag is written directly on the scheduler and also governs direct manager updates.
    m_director->getScheduler()->m_bPauseTimers = 1;
    for (int i = 0; i < 3; ++i)
        manager()->update(0.25f);
    for (size_t i = 0; i < table.size(); ++i)
        EXPECT_EQ(actions[i]->taken, table[i].second ? 3 : 0) << "tag " << table[i].first;

    m_director->getScheduler()->m_bPauseTimers = 0;
    manager()->update(0.25f);
    EXPECT_EQ(actions[3]->taken, 1);  // resumes where it stood
    // No time accrued while frozen, so the total is just this step's 0.25.
    EXPECT_FLOAT_EQ(actions[3]->time, 0.25f);
    // Tag -1 took 3 steps while the flag was set plus 1 now.
    EXPECT_EQ(actions[0]->taken, 4);
}

TEST_F(ActionManagerTest, FinishedActionTaggedAboveOneIsRemovedWhilePaused)
{
    KSNode* n = node();
    StepAction* a = StepAction::create("a", &m_log, 0);  // done without a step
    a->setTag(3);
    manager()->addAction(a, n, false);
    m_director->getScheduler()->m_bPauseTimers = 1;
    // A finished action tagged 3 is removed even while its tag would freeze it, and it never
    // steps.
    manager()->update(0.1f);
    EXPECT_TRUE(m_log.empty());
    EXPECT_EQ(manager()->getActionByTag(3, n), nullptr);
    m_director->getScheduler()->m_bPauseTimers = 0;
}

TEST_F(ActionManagerTest, PausedTargetGetsNoTimeAndKeepsItsOwnPausedState)
{
    KSNode* n = node();
    StepAction* a = StepAction::create("a", &m_log);
    a->setTag(4);
    StepAction* b = StepAction::create("b", &m_log);
    b->setTag(4);
    manager()->addAction(a, n, false);
    // b joins the unpaused entry a created, so it steps in the next update despite the true passed
    // here.
    manager()->addAction(b, n, true);  // the entry's state wins
    // With two actions sharing tag 4, the lookup returns the first one added.
    EXPECT_EQ(manager()->getActionByTag(4, n), a);
    manager()->update(0.1f);
    EXPECT_EQ(b->taken, 1);

    // Pausing the target halts steps for all its actions; resuming continues them.
    manager()->pauseTarget(n);
    manager()->update(0.1f);
    EXPECT_EQ(a->taken, 1);
    manager()->resumeTarget(n);
    manager()->update(0.1f);
    EXPECT_EQ(a->taken, 2);

    // removeActionByTag removes only the first match, leaving b.
    manager()->removeActionByTag(4, n);
    EXPECT_EQ(manager()->getActionByTag(4, n), b);
}

TEST_F(ActionManagerTest, NodeActionsWaitUntilTheSceneRuns)
{
    KSNode* parent = node();
    KSNode* child = node();
    parent->addChild(child);
    StepAction* a = StepAction::create("a", &m_log);
    // child is not running yet, so its action waits on a paused entry.
    child->runAction(a);
    frame();
    EXPECT_EQ(a->taken, 0);
    // Entering the parent lets the child's action step on the next frame.
    parent->onEnter();
    frame();
    EXPECT_EQ(a->taken, 1);
    // Removal without cleanup pauses; re-adding to a running parent resumes.
    parent->removeChild(child, false);
    frame();
    EXPECT_EQ(a->taken, 1);
    parent->addChild(child);
    frame();
    EXPECT_EQ(a->taken, 2);
    parent->onExit();
}

namespace {
class TimedNode : public KSNode {
public:
    // Timer callback that only counts its calls.
    void tick(float) { ++ticks; }
    int ticks = 0;
};
} // namespace

// Through whole frames: the battle's pause holds timers and tagged moves while
// untagged actions go on; the time scale speeds actions up as well.
TEST_F(ActionManagerTest, BattlePauseAndSpeedThroughTheFrameLoop)
{
    KSScene* scene = KSScene::create();
    TimedNode* n = new TimedNode();
    scene->addChild(n);
    n->release();
    m_director->runWithScene(scene);
    frame();
    // Fires once per second of scheduler time.
    n->schedule(schedule_selector(TimedNode::tick), 1.0f);
    StepAction* untagged = StepAction::create("u", &m_log);
    StepAction* walk = StepAction::create("w", &m_log);
    walk->setTag(3);
    n->runAction(untagged);
    n->runAction(walk);
    frame(0.25);  // the timer's clock starts; both actions take 0.25 s

    KSScheduler* scheduler = m_director->getScheduler();
    scheduler->m_bPauseTimers = 1;
    for (int i = 0; i < 20; ++i)
        frame(0.25);
    EXPECT_EQ(n->ticks, 0);
    // The untagged action keeps running: 0.25 before the pause plus 20 × 0.25 = 5.25.
    EXPECT_FLOAT_EQ(untagged->time, 5.25f);
    // Tag 3 was frozen, so it holds only the 0.25 from before the pause.
    EXPECT_FLOAT_EQ(walk->time, 0.25f);

    scheduler->m_bPauseTimers = 0;
    scheduler->m_fTimeScale = 2.0f;
    frame(0.25);
    // A time scale of 2 doubles the step: 0.25 + 2 × 0.25 = 0.75.
    EXPECT_FLOAT_EQ(walk->time, 0.75f);
    // The timer has only 0.5 s of its 1 s interval, since the paused frames gave it nothing.
    EXPECT_EQ(n->ticks, 0);
    frame(0.25);  // 1 s of scaled time since the timer's clock started
    EXPECT_EQ(n->ticks, 1);
    // Restores normal speed once the test is done.
    scheduler->m_fTimeScale = 1.0f;
}
