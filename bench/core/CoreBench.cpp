// Costs of one frame's stepping: the scheduler and the action manager must
// stay linear in the number of registered timers, updates and actions.
#include "actions/KSAction.h"
#include "core/KSActionManager.h"
#include "core/KSDirector.h"
#include "core/KSHeadlessView.h"
#include "core/KSManualClock.h"
#include "core/KSScheduler.h"
#include "core/KSTime.h"
#include "nodes/KSScene.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace kestrel;

namespace {

// Ticker counts every tick and update call, giving each scheduled callback a small but visible
// piece of work.
class Ticker : public KSObject {
public:
    void tick(float) { ++ticks; }
    void update(float) override { ++updates; }
    long ticks = 0;
    long updates = 0;
};

// Never finishes; each step is a little work.
class Endless : public KSAction {
public:
    void step(float dt) override { time += dt; }
    // Because isDone is always false, every action added stays registered for all iterations, so
    // each update steps the same number of actions.
    bool isDone() override { return false; }
    float time = 0.0f;
};

// Calls end and then runs one mainLoop pass on the shared director, so the next benchmark starts
// from a director that has been ended.
void purgeDirector()
{
    KSDirector* director = KSDirector::sharedDirector();
    director->end();
    director->mainLoop();
}

} // namespace

static void BM_SchedulerStep(benchmark::State& state)
{
    KSScheduler* scheduler = KSDirector::sharedDirector()->getScheduler();
    std::vector<Ticker*> targets;
    for (int64_t i = 0; i < state.range(0); ++i) {
        Ticker* target = new Ticker();
        scheduler->scheduleSelector(schedule_selector(Ticker::tick), target, 0.0f, false);
        // Priorities cycle through -1, 0 and 1 (i = 0, 1, 2 give -1, 0, 1), so updates are spread
        // over negative, zero and positive priority lists.
        scheduler->scheduleUpdateForTarget(target, static_cast<int>(i % 3) - 1, false);
        targets.push_back(target);
    }
    for (auto _ : state)
        scheduler->update(1.0f / 60);
    // N is the target count, so Complexity(oN) fits time against it. The range yields 64, 256,
    // 1024, 4096 and 16384.
    state.SetComplexityN(state.range(0));
    for (Ticker* target : targets) {
        // Targets are unscheduled before they are released, so the scheduler keeps no entry for a
        // released target.
        scheduler->unscheduleAllForTarget(target);
        target->release();
    }
    purgeDirector();
}
BENCHMARK(BM_SchedulerStep)->RangeMultiplier(4)->Range(64, 16384)->Complexity(benchmark::oN);

static void BM_ActionManagerStep(benchmark::State& state)
{
    KSActionManager* manager = KSDirector::sharedDirector()->getActionManager();
    std::vector<KSNode*> nodes;
    for (int64_t i = 0; i < state.range(0); ++i) {
        KSNode* node = KSNode::create();
        // This retain is balanced by the release after cleanup below.
        node->retain();
        for (int a = 0; a < 2; ++a) {
            Endless* action = new Endless();
            // Each node gets two actions, tagged 1 and 2, so the manager steps 2·N actions.
            action->setTag(a + 1);
            manager->addAction(action, node, false);
            action->release();
        }
        nodes.push_back(node);
    }
    for (auto _ : state)
        manager->update(1.0f / 60);
    state.SetComplexityN(state.range(0));
    for (KSNode* node : nodes) {
        node->cleanup();
        node->release();
    }
    purgeDirector();
}
BENCHMARK(BM_ActionManagerStep)->RangeMultiplier(4)->Range(64, 16384)->Complexity(benchmark::oN);

// A whole main-loop pass on the headless view: scheduling, visiting, pool drain.
static void BM_HeadlessFrame(benchmark::State& state)
{
    KSManualClock clock;
    // The manual clock makes each mainLoop see exactly the 1/60 s advanced before it.
    KSTime::setClock(&clock);
    KSDirector* director = KSDirector::sharedDirector();
    director->setOpenGLView(new KSHeadlessView());
    KSScene* scene = KSScene::create();
    for (int64_t i = 0; i < state.range(0); ++i) {
        KSNode* child = KSNode::create();
        child->runAction(new Endless())->release();
        // The z-order cycles from -2 to 2 (i % 5 - 2), so children fall on both sides of the
        // parent.
        scene->addChild(child, static_cast<int>(i % 5) - 2);
    }
    director->runWithScene(scene);
    for (auto _ : state) {
        clock.advance(1.0 / 60);
        director->mainLoop();
    }
    state.SetComplexityN(state.range(0));
    purgeDirector();
    // The clock is reset after purging, because the local clock is destroyed when the function
    // returns.
    KSTime::setClock(nullptr);
}
BENCHMARK(BM_HeadlessFrame)->RangeMultiplier(4)->Range(64, 4096)->Complexity(benchmark::oN);
