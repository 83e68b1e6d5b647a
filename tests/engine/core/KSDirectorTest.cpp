/*
 * Drives the director through its frame loop and checks scene life-cycle order on run and replace,
 * delta time, pause and resume, stopped animation, skipped drawing, end and purge, hand-overs from
 * worker threads, and view projection. LoggingScene wraps either KSScene or KSTransitionScene and
 * appends "name:event" strings to a vector owned by the test, so a test can compare the exact
 * order of enter, exit, cleanup and visit calls around a frame. RecordingDriver keeps each
 * animation interval the director requests, and Counter counts timer ticks and records update
 * deltas. Each test advances the director with the fixture's frame helper and checks state between
 * calls.
 */
#include "DirectorFixture.h"
#include "HangGuard.h"

#include "core/KSFrameDriver.h"
#include "core/KSMainThread.h"
#include "core/KSScheduler.h"
#include "nodes/KSScene.h"
#include "nodes/KSTransitionScene.h"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

using namespace kestrel;

namespace {

// Logs its life-cycle calls and visits as "name:event".
template <typename Base>
class LoggingScene : public Base {
public:
    // The log is held as a raw pointer and never owned, so it must outlive every scene that writes
    // to it.
    LoggingScene(std::string name, std::vector<std::string>* log) : m_name(std::move(name)), m_log(log)
    {
    }
    // Follows the engine's create pattern: construct, init, then autorelease, so the caller gets
    // no reference of its own and the scene lives only until a pool drain unless someone such as
    // the director retains it.
    static LoggingScene* create(std::string name, std::vector<std::string>* log)
    {
        auto* scene = new LoggingScene(std::move(name), log);
        scene->init();
        scene->autorelease();
        return scene;
    }
    // The comma operator runs note first, so each event is logged on entry to the override, before
    // anything the base class does in turn.
    void onEnter() override { note("enter"), Base::onEnter(); }
    void onEnterTransitionDidFinish() override { note("enterDone"), Base::onEnterTransitionDidFinish(); }
    void onExitTransitionDidStart() override { note("exitStart"), Base::onExitTransitionDidStart(); }
    void onExit() override { note("exit"), Base::onExit(); }
    void cleanup() override { note("cleanup"), Base::cleanup(); }
    // One "visit" entry appears per drawn frame, which lets the tests tell a scene that was
    // entered apart from one that was also drawn.
    void visit() override { note("visit"), Base::visit(); }

private:
    void note(const char* event) { m_log->push_back(m_name + ":" + event); }
    std::string m_name;
    std::vector<std::string>* m_log;
};
using Scene = LoggingScene<KSScene>;
using Transition = LoggingScene<KSTransitionScene>;

// Installed through KSDirector::setFrameDriver; every requested interval is appended in order, so
// the pause test can check the full sequence and see that a repeated call added nothing.
class RecordingDriver : public KSFrameDriver {
public:
    void setAnimationInterval(double seconds) override { intervals.push_back(seconds); }
    std::vector<double> intervals;
};

// Serves both as a timer target through tick and as a per-frame update target through update,
// whose deltas are kept in call order.
class Counter : public KSObject {
public:
    void tick(float) { ++ticks; }
    void update(float dt) override { dts.push_back(dt); }
    std::atomic<int> ticks{0};
    std::vector<float> dts;
};

class DirectorTest : public DirectorFixture {
protected:
    std::vector<std::string> log;  // outlives the purge in TearDown
};

} // namespace

TEST_F(DirectorTest, FirstFrameEntersTheSceneBeforeVisitingIt)
{
    // runWithScene does not make the scene running at once; the running scene stays null until the
    // next frame enters it.
    m_director->runWithScene(Scene::create("a", &log));
    EXPECT_EQ(m_director->getRunningScene(), nullptr);
    // The first frame enters the scene completely (enter, then enterDone) before it visits it, and
    // counts one swap and one frame.
    frame(0.25);
    EXPECT_EQ(log, (std::vector<std::string>{"a:enter", "a:enterDone", "a:visit"}));
    EXPECT_TRUE(m_director->getRunningScene()->isRunning());
    EXPECT_FLOAT_EQ(m_director->getDeltaTime(), 0.25f);  // measured from startAnimation
    EXPECT_EQ(m_view->getSwapCount(), 1u);
    EXPECT_EQ(m_director->getTotalFrames(), 1u);

    // A negative step is clamped to a delta of zero.
    frame(-1.0);  // the clock went backwards
    EXPECT_EQ(m_director->getDeltaTime(), 0.0f);
    frame(0.5);
    // A result of 0.5 rather than 0 shows that the backwards time became the new reference instead
    // of the earlier, later time.
    EXPECT_FLOAT_EQ(m_director->getDeltaTime(), 0.5f);
}

TEST_F(DirectorTest, ReplaceSceneSendsExitAndCleanupToAPlainScene)
{
    m_director->runWithScene(Scene::create("a", &log));
    frame();
    Scene* b = Scene::create("b", &log);
    // An extra reference kept by the test lets it read b's retain count after the director has let
    // go of it.
    b->retain();
    m_director->replaceScene(b);
    // A scene was already running, so the replace asks for the outgoing scene to be cleaned up;
    // compare the false result when nothing is running yet.
    EXPECT_TRUE(m_director->isSendCleanupToScene());
    log.clear();
    // The swap happens inside the next frame: the outgoing scene gets exitStart, exit and cleanup
    // before the new scene is entered and then visited.
    frame();
    EXPECT_EQ(log, (std::vector<std::string>{"a:exitStart", "a:exit", "a:cleanup", "b:enter",
                                             "b:enterDone", "b:visit"}));
    EXPECT_EQ(b->retainCount(), 3u);  // ours, the stack's, the running scene's

    // Switching to a transition: the outgoing scene gets no exit from the
    // director (the transition sends it); the transition itself is entered.
    Transition* t = Transition::create("t", &log);
    m_director->replaceScene(t);
    log.clear();
    frame();
    EXPECT_EQ(log, (std::vector<std::string>{"t:enter", "t:enterDone", "t:visit"}));
    EXPECT_EQ(m_director->getRunningScene(), t);
    // Only the test's own reference is left, so the director dropped both the stack's reference
    // and the running scene's reference to b.
    EXPECT_EQ(b->retainCount(), 1u);

    // Leaving a transition: the new scene is not entered by the director.
    Scene* c = Scene::create("c", &log);
    m_director->replaceScene(c);
    log.clear();
    frame();
    // The transition is exited and cleaned up, but c only gets a visit, because the director does
    // not enter a scene that replaces a transition.
    EXPECT_EQ(log, (std::vector<std::string>{"t:exitStart", "t:exit", "t:cleanup", "c:visit"}));
    // Balances the retain taken when b was created.
    b->release();
}

TEST_F(DirectorTest, ReplaceSceneBeforeRunWithSceneRunsTheScene)
{
    // With no scene running yet, replaceScene behaves like runWithScene, and no cleanup is
    // requested.
    m_director->replaceScene(Scene::create("a", &log));
    EXPECT_FALSE(m_director->isSendCleanupToScene());
    frame();
    EXPECT_EQ(log, (std::vector<std::string>{"a:enter", "a:enterDone", "a:visit"}));
    m_director->replaceScene(nullptr);  // ignored
    frame();
    EXPECT_NE(m_director->getRunningScene(), nullptr);
}

TEST_F(DirectorTest, PauseSlowsTheDriverAndStopsSchedulers)
{
    // The driver lives on the stack, and the director only keeps the pointer given to
    // setFrameDriver.
    RecordingDriver driver;
    KSDirector::setFrameDriver(&driver);
    Counter counter;
    m_director->getScheduler()->scheduleUpdateForTarget(&counter, 0, false);
    m_director->runWithScene(KSScene::create());
    // Starting a scene requests the normal 1/60 s interval from the driver.
    EXPECT_EQ(driver.intervals, (std::vector<double>{1.0 / 60}));
    frame();
    frame();
    EXPECT_EQ(counter.dts.size(), 2u);

    // Pausing requests a 0.25 s interval; the second pause leaves the recorded list at two
    // entries.
    m_director->pause();
    m_director->pause();  // does nothing
    EXPECT_TRUE(m_director->isPaused());
    EXPECT_EQ(driver.intervals, (std::vector<double>{1.0 / 60, 0.25}));
    // Snapshot of the swap count, so the paused frames can be counted on their own.
    const uint32_t swaps = m_view->getSwapCount();
    frame(0.25);
    frame(0.25);
    EXPECT_EQ(counter.dts.size(), 2u);               // no scheduler ran
    EXPECT_EQ(m_view->getSwapCount(), swaps + 2);  // but frames were drawn

    // Ten seconds pass while paused, yet the delta after resume is 0.1, so resume must reset the
    // time reference instead of reporting the gap.
    m_clock.advance(10.0);
    m_director->resume();
    EXPECT_FALSE(m_director->isPaused());
    EXPECT_EQ(driver.intervals.back(), 1.0 / 60);
    EXPECT_EQ(m_director->getAnimationInterval(), 1.0 / 60);
    frame(0.1);
    ASSERT_EQ(counter.dts.size(), 3u);
    EXPECT_FLOAT_EQ(counter.dts.back(), 0.1f);  // measured from the resume
    // The counter is a stack object, so its update has to be removed before it goes out of scope.
    m_director->getScheduler()->unscheduleAllForTarget(&counter);
}

TEST_F(DirectorTest, StoppedAnimationDrawsNothingAndKeepsThePool)
{
    m_director->runWithScene(KSScene::create());
    frame();
    m_director->stopAnimation();
    // Retain counts: 1 from new, 2 after retain, and the autorelease adds a pending release that
    // only a pool drain applies.
    KSObject* pooled = new KSObject();
    pooled->retain();
    pooled->autorelease();
    // While stopped, a frame neither counts as a frame nor drains the pool, so the count stays at
    // 2.
    frame();
    EXPECT_EQ(m_director->getTotalFrames(), 1u);
    EXPECT_EQ(pooled->retainCount(), 2u);
    m_director->startAnimation();
    // Once animation restarts, the frame drains the pool, bringing the count down to 1.
    frame();
    EXPECT_EQ(m_director->getTotalFrames(), 2u);
    EXPECT_EQ(pooled->retainCount(), 1u);
    pooled->release();
}

TEST_F(DirectorTest, SkippedDrawingRunsTimersAndScenesButLeavesTheFramebuffer)
{
    Counter counter;
    m_director->getScheduler()->scheduleUpdateForTarget(&counter, 0, false);
    m_director->runWithScene(Scene::create("a", &log));
    m_director->setDrawingSkipped(true);
    m_director->setDisplayStats(true);
    // A marker value that the statistics code would overwrite; finding it unchanged shows the
    // stats did not run while drawing was skipped.
    g_uNumberOfDraws = 7;
    frame(0.25);
    // A replace during skipped drawing still swaps scenes at the next frame: exit, cleanup and
    // enter all happen, and only the visit is left out.
    m_director->replaceScene(Scene::create("b", &log));
    frame(0.5);

    // The schedulers still get each frame's delta while drawing is skipped.
    EXPECT_EQ(counter.dts, (std::vector<float>{0.25f, 0.5f}));
    EXPECT_EQ(log, (std::vector<std::string>{"a:enter", "a:enterDone", "a:exitStart", "a:exit", "a:cleanup",
                                             "b:enter", "b:enterDone"}));
    EXPECT_EQ(m_director->getTotalFrames(), 2u);
    // Skipped frames add to the total but not to the drawn count, and the view is neither cleared
    // nor swapped.
    EXPECT_EQ(m_director->getDrawnFrames(), 0u);
    EXPECT_EQ(m_view->getClearCount(), 0u);
    EXPECT_EQ(m_view->getSwapCount(), 0u);
    EXPECT_EQ(g_uNumberOfDraws, 7u) << "the statistics did not run";

    m_director->setDisplayStats(false);
    g_uNumberOfDraws = 0;
    m_director->setDrawingSkipped(false);
    log.clear();
    // With drawing back on, a single frame visits, clears and swaps once, and both frame counters
    // advance.
    frame();
    EXPECT_EQ(log, (std::vector<std::string>{"b:visit"}));
    EXPECT_EQ(m_view->getClearCount(), 1u);
    EXPECT_EQ(m_view->getSwapCount(), 1u);
    EXPECT_EQ(m_director->getTotalFrames(), 3u);
    EXPECT_EQ(m_director->getDrawnFrames(), 1u);
    m_director->getScheduler()->unscheduleAllForTarget(&counter);
}

TEST_F(DirectorTest, EndPurgesAtTheNextPassAndANewDirectorFollows)
{
    Scene* a = Scene::create("a", &log);
    // Held by the test so its retain count can be checked after the purge.
    a->retain();
    m_director->runWithScene(a);
    frame();
    KSScheduler* oldScheduler = m_director->getScheduler();
    // Keeps the old scheduler alive, so it can be compared with the new director's scheduler after
    // the purge.
    oldScheduler->retain();
    Counter counter;
    // Scheduling retains the counter; a count back at 1 after the purge shows that the old
    // scheduler's timers were removed.
    oldScheduler->scheduleSelector(schedule_selector(Counter::tick), &counter, 0.0f, false);

    // end only marks the director; the shared instance is unchanged until the next main-loop pass
    // carries out the purge.
    m_director->end();
    EXPECT_EQ(KSDirector::sharedDirector(), m_director);  // nothing happens yet
    log.clear();
    // This pass exits and cleans up the running scene and lets go of it instead of drawing.
    m_director->mainLoop();
    EXPECT_EQ(log, (std::vector<std::string>{"a:exitStart", "a:exit", "a:cleanup"}));
    EXPECT_EQ(a->retainCount(), 1u);
    EXPECT_EQ(counter.retainCount(), 1u);  // the timers are gone

    // After the purge, sharedDirector returns a fresh instance with a new scheduler, no running
    // scene and a frame count of zero.
    m_director = KSDirector::sharedDirector();
    EXPECT_NE(m_director->getScheduler(), oldScheduler);
    EXPECT_EQ(m_director->getRunningScene(), nullptr);
    EXPECT_EQ(m_director->getTotalFrames(), 0u);
    oldScheduler->release();
    a->release();
}

TEST_F(DirectorTest, WorkerPostRunsOnceOnTheMainThreadInTheSecondFrame)
{
    std::thread::id callbackThread;
    // Records the thread that ran the callback, so the test can check it ran on the frame thread
    // rather than the worker.
    struct Target : public KSObject {
        std::thread::id* seen;
        int calls = 0;
        void run(float)
        {
            *seen = std::this_thread::get_id();
            ++calls;
        }
    };
    // Starts with a retain count of 1, owned by the test.
    Target* target = new Target();
    target->seen = &callbackThread;
    m_director->runWithScene(KSScene::create());
    frame();

    // The worker takes the second scheduler's lock around a one-shot post (repeat 0, delay 0); the
    // join ensures the post is complete before the next frame.
    std::thread worker([&] {
        KSDirector* director = KSDirector::sharedDirector();
        director->lockSecondScheduler();
        director->m_pSecondScheduler->scheduleSelector(schedule_selector(Target::run), target, 0.0f,
                                                       0, 0.0f, false);
        director->unlockSecondScheduler();
    });
    worker.join();

    frame();  // the timer's first step only starts its clock
    EXPECT_EQ(target->calls, 0);
    frame();
    EXPECT_EQ(target->calls, 1);
    // The callback ran on the thread that drives the frames, not on the worker that posted it.
    EXPECT_EQ(callbackThread, std::this_thread::get_id());
    frame();
    EXPECT_EQ(target->calls, 1);
    EXPECT_EQ(target->retainCount(), 1u);  // gone from the second scheduler
    target->release();
}

TEST_F(DirectorTest, SecondSchedulerCallbackMayPostAgainWhileWorkersWait)
{
    struct Target : public KSObject {
        int first = 0;
        int second = 0;
        std::atomic<bool> workerPosted{false};
        // Started inside the callback; the test joins it after the frame that ran the callback has
        // returned.
        std::thread worker;
        void run(float)
        {
            ++first;
            // Posting from the main thread inside the locked step must not deadlock.
            KSDirector* director = KSDirector::sharedDirector();
            director->lockSecondScheduler();
            director->m_pSecondScheduler->scheduleSelector(schedule_selector(Target::again), this,
                                                           0.0f, 0, 0.0f, false);
            director->unlockSecondScheduler();

            // A worker posting now waits until the step is over.
            worker = std::thread([this] {
                KSDirector* d = KSDirector::sharedDirector();
                d->lockSecondScheduler();
                workerPosted = true;
                d->unlockSecondScheduler();
            });
            // Gives the worker time to reach the lock; if the step did not hold it, workerPosted
            // would already be true here.
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            EXPECT_FALSE(workerPosted.load());
        }
        void again(float) { ++second; }
    };
    Target* target = new Target();
    m_director->lockSecondScheduler();
    m_director->m_pSecondScheduler->scheduleSelector(schedule_selector(Target::run), target, 0.0f,
                                                     0, 0.0f, false);
    m_director->unlockSecondScheduler();
    // The first frame starts the timer's clock and the second fires run.
    frame();
    frame();
    EXPECT_EQ(target->first, 1);
    // Once the frame has returned, the step no longer holds the lock, so the worker can finish and
    // set its flag.
    target->worker.join();
    EXPECT_TRUE(target->workerPosted.load());
    // The timer posted from inside run needs two more frames, one to start its clock and one to
    // fire.
    frame();
    frame();
    EXPECT_EQ(target->second, 1);
    target->release();
}

// Workers hand over while the director ends (network answers at the game's
// close): the director takes those before its end with it, drops those after,
// and no hand-over makes a new director or moves the main thread.
TEST_F(DirectorTest, HandOversDuringAndAfterTheDirectorsEndAreDroppedAndMakeNoDirector)
{
    HangGuard guard(std::chrono::seconds(60), "hand-overs while the director ends");
    struct Target : public KSObject {
        void run(float) { ++runs; }
        std::atomic<int> runs{0};
    };
    // Owned by the test with a retain count of 1; any hand-over that the director keeps adds to
    // that count.
    auto* target = new Target();
    frame();
    std::atomic<bool> ended{false};
    std::atomic<int> acceptedAfterTheEnd{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w)
        workers.emplace_back([&] {
            // Each worker stops after 50 drops seen after the end; the million-iteration cap keeps
            // the loop finite if hand-overs keep being accepted.
            for (int droppedAfterTheEnd = 0, i = 0; droppedAfterTheEnd < 50 && i < 1000000; ++i) {
                // The flag is read before the hand-over, and it is set only after purge returns,
                // so an accepted call counted here began after the purge had finished.
                const bool afterTheEnd = ended.load();
                const bool accepted = KSDirector::handOver(target, schedule_selector(Target::run), 0.0f);
                if (afterTheEnd && accepted)
                    ++acceptedAfterTheEnd;
                else if (afterTheEnd)
                    ++droppedAfterTheEnd;
            }
        });
    frame();
    frame();
    // The purge runs while all four workers are still handing over.
    purge();
    ended = true;
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_EQ(acceptedAfterTheEnd.load(), 0);
    EXPECT_FALSE(KSDirector::exists());
    EXPECT_TRUE(KSMainThread::isCurrent()) << "a worker became the main thread";
    // A count back at 1 shows that every hand-over the director took or dropped gave up its
    // reference to the target.
    EXPECT_EQ(target->retainCount(), 1u) << "a dropped hand-over kept its target";
    target->release();
}

TEST_F(DirectorTest, ViewSetsWindowSizeAndProjection)
{
    // The fixture's view gives a 960 by 640 window.
    EXPECT_EQ(m_director->getWinSize().width, 960.0f);
    EXPECT_EQ(m_director->getWinSize().height, 640.0f);
    EXPECT_EQ(m_view->getProjection(), kKSDirectorProjection3D);
    // View coordinates (origin top left) to GL coordinates; the 3-D form
    // lands within a pixel (its depth is taken from the matrix, not the plane).
    for (int projection : {kKSDirectorProjection3D, kKSDirectorProjection2D}) {
        m_director->setProjection(projection);
        EXPECT_EQ(m_view->getProjection(), projection);
        // The 2-D projection must match closely; the 3-D one may be off by up to one pixel.
        const float tolerance = projection == kKSDirectorProjection2D ? 0.001f : 1.0f;
        const KSPoint corner = m_director->convertToGL(KSPoint(0, 0));
        // The y axis flips: view point (480, 120) maps to GL (480, 640 − 120) = (480, 520), and
        // (0, 0) maps to (0, 640).
        const KSPoint middle = m_director->convertToGL(KSPoint(480, 120));
        EXPECT_NEAR(corner.x, 0.0f, tolerance);
        EXPECT_NEAR(corner.y, 640.0f, tolerance);
        EXPECT_NEAR(middle.x, 480.0f, tolerance);
        EXPECT_NEAR(middle.y, 520.0f, tolerance);
    }
    m_director->setContentScaleFactor(2.0f);
    // A content scale of 2 doubles the pixel size: 960 points become 1920 pixels.
    EXPECT_EQ(m_director->getWinSizeInPixels().width, 1920.0f);
    EXPECT_EQ(m_director->getClassTypeInfo(), ksHashTypeName("N7kestrel10KSDirectorE"));
}
