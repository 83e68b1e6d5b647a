/*
 * Drives KSScheduler directly with fixed time steps to check timer firing steps and elapsed
 * values, delay carry-over, retention of targets, the pause flag, time scale, changes made from
 * inside callbacks, and update ordering by priority. Probe records a (step, elapsed) pair for
 * every timer call and can append its name to a shared log on each update; its onTick and onUpdate
 * hooks let a callback change the scheduler mid-step. SchedulerTest::run numbers steps from 1 and
 * stores the number in the probe before each update, so the recorded steps are step indices.
 */
#include "DirectorFixture.h"

#include "core/KSScheduler.h"

#include <functional>
#include <string>
#include <vector>

using namespace kestrel;

namespace {

// Records every timer call and per-frame update it receives.
class Probe : public KSObject {
public:
    // Name and log are optional; with a null log, updates are recorded only in lastUpdateDt.
    explicit Probe(std::string name = "", std::vector<std::string>* log = nullptr)
        : m_name(std::move(name)), m_log(log)
    {
    }

    // Pairs each call with the step number run stored in the probe, then runs the optional hook,
    // which may change the scheduler during the step.
    void tick(float elapsed)
    {
        calls.push_back({step, elapsed});
        if (onTick)
            onTick();
    }
    void other(float) { ++otherCalls; }
    void update(float dt) override
    {
        lastUpdateDt = dt;
        if (m_log)
            m_log->push_back(m_name);
        if (onUpdate)
            onUpdate();
    }

    struct Call {
        int step;
        float elapsed;
    };
    std::vector<Call> calls;
    int otherCalls = 0;
    // Set by SchedulerTest::run before each scheduler update.
    int step = 0;
    float lastUpdateDt = 0.0f;
    std::function<void()> onTick;
    std::function<void()> onUpdate;

private:
    std::string m_name;
    std::vector<std::string>* m_log;
};

class SchedulerTest : public DirectorFixture {
protected:
    KSScheduler* scheduler() { return m_director->getScheduler(); }

    // Runs scheduler steps 1..count, telling the probe the step number.
    void run(Probe* probe, int count, float dt)
    {
        for (int i = 1; i <= count; ++i) {
            probe->step = i;
            scheduler()->update(dt);
        }
    }
};

// One row per timer setup: the expected fire steps and the elapsed value passed to each call.
struct TimerCase {
    float interval;
    uint32_t repeat;
    float delay;
    std::vector<int> fireSteps;
    std::vector<float> elapsed;
};

} // namespace

// dt 1/64 is exact in binary, so fire steps and elapsed values are exact.
TEST_F(SchedulerTest, TimerTableOfIntervalRepeatAndDelay)
{
    const float dt = 1.0f / 64;
    // Worked example: interval 0.5 is 32 steps of 1/64, and step 1 only starts the clock, so the
    // timer fires at 33, 65 and 97; repeat 0 fires once and repeat 2 fires three times; a 1.0
    // delay (64 steps) fires at 65, then every 16 steps.
    const std::vector<TimerCase> cases = {
        // The step right after scheduling only starts the clock.
        {0.5f, kKSRepeatForever, 0.0f, {33, 65, 97}, {0.5f, 0.5f, 0.5f}},
        {0.0f, 0, 0.0f, {2}, {dt}},
        {0.0f, 2, 0.0f, {2, 3, 4}, {dt, dt, dt}},
        // Delay first, then every interval.
        {0.25f, kKSRepeatForever, 1.0f, {65, 81, 97}, {1.0f, 0.25f, 0.25f}},
        {0.25f, 1, 0.5f, {33, 49}, {0.5f, 0.25f}},
    };
    for (const TimerCase& c : cases) {
        // A fresh probe for each row, unscheduled and released at the end of the row.
        Probe* probe = new Probe();
        scheduler()->scheduleSelector(schedule_selector(Probe::tick), probe, c.interval, c.repeat,
                                      c.delay, false);
        run(probe, 100, dt);
        std::vector<int> steps;
        std::vector<float> elapsed;
        for (const auto& call : probe->calls) {
            steps.push_back(call.step);
            elapsed.push_back(call.elapsed);
        }
        EXPECT_EQ(steps, c.fireSteps) << "interval " << c.interval << " repeat " << c.repeat;
        EXPECT_EQ(elapsed, c.elapsed) << "interval " << c.interval << " repeat " << c.repeat;
        scheduler()->unscheduleAllForTarget(probe);
        probe->release();
    }
}

TEST_F(SchedulerTest, DelayExcessCarriesIntoFirstInterval)
{
    Probe probe;
    scheduler()->scheduleSelector(schedule_selector(Probe::tick), &probe, 0.25f, kKSRepeatForever,
                                  0.1f, false);
    run(&probe, 7, 0.0625f);
    ASSERT_EQ(probe.calls.size(), 2u);
    // Step 1 starts the clock; steps 2 and 3 add 0.125, which passes the 0.1 delay, so the first
    // call comes at step 3 with 0.125.
    EXPECT_EQ(probe.calls[0].step, 3);
    EXPECT_FLOAT_EQ(probe.calls[0].elapsed, 0.125f);
    // 0.025 carried over: 0.275 after four more steps, not 0.25 after four.
    EXPECT_EQ(probe.calls[1].step, 7);
    EXPECT_NEAR(probe.calls[1].elapsed, 0.275f, 1e-6f);
    scheduler()->unscheduleAllForTarget(&probe);
}

TEST_F(SchedulerTest, FinishedTimerReleasesItsTarget)
{
    Probe* probe = new Probe();
    scheduler()->scheduleSelector(schedule_selector(Probe::tick), probe, 0.0f, 0, 0.0f, false);
    // Scheduling retains the target, raising the count from 1 to 2; once the one-shot has fired,
    // the scheduler lets go of it.
    EXPECT_EQ(probe->retainCount(), 2u);
    run(probe, 3, 0.1f);
    EXPECT_EQ(probe->calls.size(), 1u);
    EXPECT_EQ(probe->retainCount(), 1u);
    probe->release();
}

TEST_F(SchedulerTest, PauseFlagFreezesTimersButNotUpdates)
{
    Probe probe;
    scheduler()->scheduleSelector(schedule_selector(Probe::tick), &probe, 1.0f, false);
    scheduler()->scheduleUpdateForTarget(&probe, 0, false);
    const float dt = 1.0f / 64;
    // Step 1 starts the clock, and the other 32 steps add up to half a second.
    run(&probe, 33, dt);  // half a second accumulated
    scheduler()->m_bPauseTimers = 1;
    probe.lastUpdateDt = 0.0f;
    // Five seconds of paused steps: updates still get dt, but the timer gains no time.
    run(&probe, 5 * 64, dt);
    EXPECT_TRUE(probe.calls.empty());
    EXPECT_EQ(probe.lastUpdateDt, dt);

    scheduler()->m_bPauseTimers = 0;
    run(&probe, 31, dt);
    EXPECT_TRUE(probe.calls.empty());
    // The half second from before the pause is kept, so the 32nd step after resuming reaches
    // exactly 1.0.
    run(&probe, 1, dt);  // the remaining half second has passed
    ASSERT_EQ(probe.calls.size(), 1u);
    EXPECT_EQ(probe.calls[0].elapsed, 1.0f);
    scheduler()->unscheduleAllForTarget(&probe);
}

TEST_F(SchedulerTest, TimeScaleMultipliesFrameTime)
{
    Probe probe;
    scheduler()->scheduleSelector(schedule_selector(Probe::tick), &probe, 1.0f, false);
    scheduler()->scheduleUpdateForTarget(&probe, 0, false);
    // With a scale of 2, updates get 2·dt and the one-second timer fires after about 0.5 s of real
    // steps plus the step that starts the clock.
    scheduler()->m_fTimeScale = 2.0f;
    const float dt = 1.0f / 60;
    int steps = 0;
    probe.step = 0;
    while (probe.calls.empty() && steps < 200) {
        ++steps;
        scheduler()->update(dt);
    }
    ASSERT_EQ(probe.calls.size(), 1u);
    EXPECT_NEAR(steps * dt, 0.5f + dt, 2 * dt);
    EXPECT_GE(probe.calls[0].elapsed, 1.0f);
    EXPECT_EQ(probe.lastUpdateDt, 2.0f * dt);
    scheduler()->unscheduleAllForTarget(&probe);
}

TEST_F(SchedulerTest, CallbackUnschedulingItsOwnTimerLetsTheNextTimerRun)
{
    Probe* probe = new Probe();
    probe->onTick = [&] {
        scheduler()->unscheduleSelector(schedule_selector(Probe::tick), probe);
    };
    // Both timers have interval 0; step 1 starts both clocks, tick fires once at step 2 and
    // removes itself, and other keeps running at steps 2 and 3.
    scheduler()->scheduleSelector(schedule_selector(Probe::tick), probe, 0.0f, false);
    scheduler()->scheduleSelector(schedule_selector(Probe::other), probe, 0.0f, false);
    run(probe, 3, 0.1f);
    EXPECT_EQ(probe->calls.size(), 1u);
    EXPECT_EQ(probe->otherCalls, 2);

    // Losing the last timer inside its own callback: the entry and its
    // reference to the target go after the step.
    probe->otherCalls = 0;
    scheduler()->unscheduleSelector(schedule_selector(Probe::other), probe);
    probe->calls.clear();
    probe->onTick = [&] {
        scheduler()->unscheduleSelector(schedule_selector(Probe::tick), probe);
        // Inside the callback the entry still holds its reference, giving a count of 2.
        EXPECT_EQ(probe->retainCount(), 2u);
    };
    scheduler()->scheduleSelector(schedule_selector(Probe::tick), probe, 0.0f, false);
    run(probe, 3, 0.1f);
    EXPECT_EQ(probe->calls.size(), 1u);
    EXPECT_EQ(probe->retainCount(), 1u);
    EXPECT_FALSE(scheduler()->isTargetPaused(probe));
    probe->release();
}

TEST_F(SchedulerTest, OneShotThatSchedulesItselfAnewKeepsTheNewTimer)
{
    Probe probe;
    int rounds = 0;
    // The first two calls replace the one-shot with a new one; the third call does nothing, so
    // three calls are made in all.
    probe.onTick = [&] {
        if (++rounds > 2)
            return;
        scheduler()->unscheduleSelector(schedule_selector(Probe::tick), &probe);
        scheduler()->scheduleSelector(schedule_selector(Probe::tick), &probe, 0.0f, 0, 0.0f, false);
    };
    scheduler()->scheduleSelector(schedule_selector(Probe::tick), &probe, 0.0f, 0, 0.0f, false);
    run(&probe, 10, 0.1f);
    EXPECT_EQ(probe.calls.size(), 3u);
}

TEST_F(SchedulerTest, SchedulingTheSameSelectorAgainChangesOnlyTheInterval)
{
    Probe probe;
    // Scheduled paused with repeat 1; the second call changes only the interval to 0.25 (four
    // steps of 0.0625), keeping the pause and the repeat, so after step 1 starts the clock it
    // fires at 5 and 9.
    scheduler()->scheduleSelector(schedule_selector(Probe::tick), &probe, 0.0f, 1, 0.0f, true);
    scheduler()->scheduleSelector(schedule_selector(Probe::tick), &probe, 0.25f, kKSRepeatForever,
                                  0.0f, false);
    EXPECT_TRUE(scheduler()->isTargetPaused(&probe));
    scheduler()->resumeTarget(&probe);
    run(&probe, 40, 0.0625f);
    // Repeat 1 stayed: two calls, four steps apart.
    ASSERT_EQ(probe.calls.size(), 2u);
    EXPECT_EQ(probe.calls[0].step, 5);
    EXPECT_EQ(probe.calls[1].step, 9);
}

TEST_F(SchedulerTest, UpdatesRunByPriorityThenRegistrationOrder)
{
    std::vector<std::string> log;
    Probe a("pos", &log), b("zero1", &log), c("neg1", &log), d("zero2", &log), e("neg5", &log),
        f("pos1b", &log);
    scheduler()->scheduleUpdateForTarget(&a, 1, false);
    scheduler()->scheduleUpdateForTarget(&b, 0, false);
    scheduler()->scheduleUpdateForTarget(&c, -1, false);
    scheduler()->scheduleUpdateForTarget(&d, 0, false);
    scheduler()->scheduleUpdateForTarget(&e, -5, false);
    scheduler()->scheduleUpdateForTarget(&f, 1, false);
    // Registering again keeps the first priority.
    scheduler()->scheduleUpdateForTarget(&a, -10, false);
    scheduler()->update(0.1f);
    // Lower priority runs first; equal priorities run in the order they were registered, and a's
    // second registration at -10 is ignored.
    EXPECT_EQ(log, (std::vector<std::string>{"neg5", "neg1", "zero1", "zero2", "pos", "pos1b"}));

    // Unscheduling from inside an update: the marked entry is skipped at once
    // and removed (with its target reference) at the end of the step.
    log.clear();
    b.onUpdate = [&] {
        scheduler()->unscheduleUpdateForTarget(&d);
        EXPECT_EQ(d.retainCount(), 2u);
    };
    scheduler()->update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"neg5", "neg1", "zero1", "pos", "pos1b"}));
    EXPECT_EQ(d.retainCount(), 1u);

    // A paused target's update is skipped while it stays registered.
    scheduler()->pauseTarget(&c);
    EXPECT_TRUE(scheduler()->isTargetPaused(&c));
    EXPECT_FALSE(scheduler()->isTargetPaused(&d));
    log.clear();
    b.onUpdate = nullptr;
    scheduler()->update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"neg5", "zero1", "pos", "pos1b"}));

    // d is left out because b's hook already unscheduled it.
    for (Probe* p : {&a, &b, &c, &e, &f})
        scheduler()->unscheduleUpdateForTarget(p);
}

TEST_F(SchedulerTest, UnscheduleAllWithMinPriorityKeepsLowerPriorities)
{
    std::vector<std::string> log;
    Probe low("low", &log), zero("zero", &log), high("high", &log), timed("timed", &log);
    scheduler()->scheduleUpdateForTarget(&low, -3, false);
    scheduler()->scheduleUpdateForTarget(&zero, 0, false);
    scheduler()->scheduleUpdateForTarget(&high, 2, false);
    scheduler()->scheduleUpdateForTarget(&timed, -1, false);
    scheduler()->scheduleSelector(schedule_selector(Probe::tick), &timed, 0.0f, false);
    // A target with timers loses everything, its update included.
    scheduler()->unscheduleAllWithMinPriority(1);
    scheduler()->update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"low", "zero"}));
    EXPECT_EQ(timed.retainCount(), 1u);
    EXPECT_EQ(high.retainCount(), 1u);
    scheduler()->unscheduleAllForTarget(&low);
    scheduler()->unscheduleAllForTarget(&zero);
}
