/*
 * Tests the platform layer: the delayed task queue, posting to the main thread, overlay hosts,
 * back-key routing, localization and settings. A manual clock replaces the wall clock, so a queued
 * task becomes due only when the test advances it, and pump runs the due tasks on the calling
 * thread. postToMain tasks are driven instead by the director's second scheduler, which the test
 * steps by hand. Scheduler and overlay state changed by a test is put back before the test ends.
 */
#include "../GameServicesEnvironment.h"
#include "HangGuard.h"

#include "platform/FilePlatformSettings.h"
#include "platform/MainThreadPost.h"
#include "platform/PlatformClock.h"
#include "platform/RecordingOverlayHost.h"

#include "base/KSObject.h"
#include "core/KSDirector.h"
#include "core/KSKeypadDelegate.h"
#include "core/KSKeypadDispatcher.h"
#include "core/KSMainThread.h"
#include "core/KSScheduler.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

class PlatformLayerTest : public GameServicesTest {
protected:
    void SetUp() override
    {
        GameServicesTest::SetUp();
        PlatformClock::setShared(&wall);
    }
    void TearDown() override
    {
        PlatformClock::setShared(nullptr);
        GameServicesTest::TearDown();
    }
    // The clock starts at 1000 seconds and moves only through advance, so due times are exact;
    // "one" is due at 1001.
    ManualPlatformClock wall{1000.0};
    // Tasks push their names here, so the order in which they ran can be compared.
    std::vector<std::string> ran;
};

TEST_F(PlatformLayerTest, QueueRunsDueTasksInTimeOrderAndLaterPostsWait)
{
    PlatformQueue* queue = PlatformQueue::shared();
    queue->post(2.0, [this] { ran.push_back("late"); });
    queue->post(0.0, [this] {
        ran.push_back("first");
        // Posted while pumping: waits for the next pump even with no delay.
        PlatformQueue::shared()->post(0.0, [this] { ran.push_back("posted inside"); });
    });
    queue->post(1.0, [this] { ran.push_back("one"); });
    queue->post(0.0, [this] { ran.push_back("second"); });
    // A negative delay counts as due now; the task runs after the zero-delay tasks posted before
    // it.
    queue->post(-5.0, [this] { ran.push_back("negative delay"); });

    // The battle's timer pause and time scale belong to the scheduler and
    // never reach the queue.
    kestrel::KSScheduler* scheduler = kestrel::KSDirector::sharedDirector()->getScheduler();
    // Pausing timers and doubling the time scale must not change when the queue's tasks become
    // due.
    scheduler->m_bPauseTimers = 1;
    scheduler->m_fTimeScale = 2.0f;

    // pump returns the number of tasks it ran: the three that were due at 1000, but not the task
    // posted during this pump.
    EXPECT_EQ(queue->pump(), 3);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "negative delay"}));
    // At 1000.999 "one" is not yet due, so only the task posted inside the earlier pump runs.
    wall.advance(0.999);
    EXPECT_EQ(queue->pump(), 1);
    EXPECT_EQ(ran.back(), "posted inside");
    // Reaching exactly 1001 makes "one" due, so a due time counts as reached when the clock equals
    // it.
    wall.advance(0.001);
    queue->pump();
    EXPECT_EQ(ran.back(), "one");
    wall.advance(1.0);
    queue->pump();
    EXPECT_EQ(ran.back(), "late");
    EXPECT_EQ(queue->size(), 0u);
    // The scheduler's state is restored because the director outlives this test.
    scheduler->m_bPauseTimers = 0;
    scheduler->m_fTimeScale = 1.0f;
}

TEST_F(PlatformLayerTest, QueueCancelHoldsAlsoForATaskOfTheSamePump)
{
    PlatformQueue* queue = PlatformQueue::shared();
    uint64_t timeout = 0;
    // timeout is captured by reference because its id is assigned only after this post; cancelling
    // a task that is due in the same pump still works and returns true.
    queue->post(0.0, [&] { ran.push_back("answer"); EXPECT_TRUE(PlatformQueue::shared()->cancel(timeout)); });
    timeout = queue->post(0.0, [this] { ran.push_back("timeout"); });
    const uint64_t dropped = queue->post(5.0, [this] { ran.push_back("dropped"); });
    // A cancel succeeds once; a second cancel of the same id returns false.
    EXPECT_TRUE(queue->cancel(dropped));
    EXPECT_FALSE(queue->cancel(dropped));
    // The cancelled task is not counted, and the dropped one never runs even after the clock
    // passes its due time.
    EXPECT_EQ(queue->pump(), 1);
    wall.advance(10);
    queue->pump();
    EXPECT_EQ(ran, std::vector<std::string>{"answer"});
}

TEST_F(PlatformLayerTest, WorkerThreadsPostAndTheMainThreadRuns)
{
    const std::thread::id mainThread = std::this_thread::get_id();
    std::atomic<int> onMain{0};
    std::vector<std::thread> workers;
    // Four workers each post 50 tasks, for 200 in all.
    for (int w = 0; w < 4; ++w)
        workers.emplace_back([&] {
            for (int i = 0; i < 50; ++i)
                PlatformQueue::shared()->post(0.0, [&] {
                    if (std::this_thread::get_id() == mainThread)
                        ++onMain;
                });
        });
    // Every worker is joined before the pump, so all 200 posts are queued when it runs.
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_EQ(PlatformQueue::shared()->pump(), 200);
    // Each task ran on the thread that called pump, and none ran on a worker.
    EXPECT_EQ(onMain.load(), 200);
}

TEST_F(PlatformLayerTest, PostToMainRunsOnceOnTheSecondSchedulerAfterItsDelay)
{
    kestrel::KSDirector* director = kestrel::KSDirector::sharedDirector();
    // postToMain tasks run on this second scheduler, which the test steps by hand.
    kestrel::KSScheduler* second = director->m_pSecondScheduler;
    std::thread worker([this] {
        postToMain(0.5f, [this] {
            ran.push_back("worker task");
            // Posting again from inside a posted task takes the same lock.
            postToMain(0.0f, [this] { ran.push_back("again"); });
        });
    });
    worker.join();
    // The main scheduler's timer pause does not hold the second one.
    director->getScheduler()->m_bPauseTimers = 1;
    // This step only starts the timer's clock, so no time has passed yet.
    second->update(0.0f); // the first step after scheduling starts the timer's clock
    second->update(0.4f);
    EXPECT_TRUE(ran.empty());
    // 0.4 plus 0.1 reaches the 0.5 delay, and the task runs.
    second->update(0.1f);
    EXPECT_EQ(ran, std::vector<std::string>{"worker task"});
    // The zero-delay post made from inside a task runs on the next step, not during the step that
    // posted it.
    second->update(0.1f);
    EXPECT_EQ(ran, (std::vector<std::string>{"worker task", "again"}));
    // A long further step runs nothing again.
    second->update(1.0f);
    EXPECT_EQ(ran.size(), 2u) << "each task runs once";
    director->getScheduler()->m_bPauseTimers = 0;
}

// A worker's task that comes after the director's end (a network answer at
// the game's close) is dropped: a director made for it on the worker would
// take that thread for the main one.
TEST_F(PlatformLayerTest, PostToMainAfterTheDirectorsEndIsDroppedAndMakesNoDirector)
{
    HangGuard guard(std::chrono::seconds(60), "a task posted after the director's end");
    kestrel::KSDirector* director = kestrel::KSDirector::sharedDirector();
    // The director is ended and its loop is run once, so it is gone before the worker posts.
    director->end();
    director->mainLoop();
    // captured counts owners; a use count back at 1 after the join shows that the dropped task's
    // closure was destroyed.
    auto captured = std::make_shared<int>(0);
    std::thread worker([this, captured] { postToMain(0.0f, [this, captured] { ran.push_back("late"); }); });
    worker.join();
    EXPECT_FALSE(kestrel::KSDirector::exists());
    EXPECT_TRUE(kestrel::KSMainThread::isCurrent()) << "the worker became the main thread";
    EXPECT_EQ(captured.use_count(), 1) << "the dropped task was kept";
    // If a director was made anyway, it is ended here so later tests do not inherit it.
    if (kestrel::KSDirector::exists()) {
        director = kestrel::KSDirector::sharedDirector();
        director->end();
        director->mainLoop();
    }
    EXPECT_TRUE(ran.empty());
}

TEST_F(PlatformLayerTest, OverlayClosesBeforeTheButtonAnswerAndRefusesUnknownPresses)
{
    RecordingOverlayHost host;
    bool showingDuringAnswer = true;
    int answered = -1;
    OverlayView view;
    view.kind = "store";
    view.message = "buy?";
    view.buttons = {"cancel", "buy"};
    // The callback records the button it got and whether the host still showed a view while it
    // ran.
    view.onButton = [&](int button) {
        answered = button;
        showingDuringAnswer = host.isShowing();
    };
    const int progress = host.showProgress("wait");
    const int sheet = host.show(view);
    // Handles are listed in the order they were shown.
    EXPECT_EQ(host.shownHandles(), (std::vector<int>{progress, sheet}));
    EXPECT_FALSE(host.press(progress, 0)) << "a progress note has no button";
    // The sheet has two buttons, so index 2 is refused.
    EXPECT_FALSE(host.press(sheet, 2));
    EXPECT_TRUE(host.dismiss(progress));
    // The sheet closes before onButton runs, so the callback sees no view showing.
    EXPECT_TRUE(host.press(sheet, 1));
    EXPECT_EQ(answered, 1);
    EXPECT_FALSE(showingDuringAnswer);
    EXPECT_FALSE(host.press(sheet, 1)) << "a closed view answers once";
    EXPECT_FALSE(host.dismiss(sheet));
    // Handles are numbered from 1, and the history lists each show, dismiss and press in order.
    EXPECT_EQ(host.history(),
              (std::vector<std::string>{"show progress 1", "show store 2", "dismiss 1", "press 2 1"}));
}

TEST_F(PlatformLayerTest, ClosedOverlaysAreFreedWithTheirCallbacksAndTheRecordStaysBounded)
{
    RecordingOverlayHost host;
    // The use count of held shows how many callback copies are still alive.
    auto held = std::make_shared<int>(0);
    for (int i = 0; i < 1000; ++i) {
        OverlayView view;
        view.kind = "alert";
        view.message = std::to_string(i);
        view.buttons = {"ok"};
        view.onButton = [held](int) {};
        const int handle = host.show(view);
        // Odd views are closed by a press and even ones by a dismiss, so both ways of closing free
        // their callback.
        if (i % 2)
            host.press(handle, 0);
        else
            host.dismiss(handle);
    }
    EXPECT_EQ(held.use_count(), 1) << "no closed view keeps its callback";
    EXPECT_FALSE(host.isShowing());
    // The records are capped at kRecordLimit and keep the newest entries.
    EXPECT_EQ(host.shownViews().size(), RecordingOverlayHost::kRecordLimit);
    EXPECT_EQ(host.shownViews().back().message, "999");
    EXPECT_EQ(host.history().size(), RecordingOverlayHost::kRecordLimit);
    // The last view, number 999, is odd, so it was pressed, and its handle is 1000.
    EXPECT_EQ(host.history().back(), "press 1000 0");
}

// The recording host used when none is installed lives until it is purged
// (the shell's end), not until the process's static objects go.
TEST_F(PlatformLayerTest, FallbackOverlayHostIsFreedByItsPurge)
{
    // With no host installed, OverlayHost::shared() makes a fallback host.
    OverlayHost::setShared(nullptr);
    auto held = std::make_shared<int>(0);
    OverlayView view;
    view.kind = "alert";
    view.buttons = {"ok"};
    view.onButton = [held](int) {};
    OverlayHost* fallback = OverlayHost::shared();
    fallback->show(view);
    // The local copy of the callback is cleared, so the second owner can only be the fallback
    // host.
    view.onButton = nullptr;
    EXPECT_EQ(held.use_count(), 2) << "the shown view keeps its callback";
    OverlayHost::purgeFallback();
    EXPECT_EQ(held.use_count(), 1) << "the purge did not free the host and its views";
    EXPECT_FALSE(OverlayHost::shared()->isShowing()) << "a host made after the purge starts empty";
    // This purge frees the fallback made after the first purge, so it does not outlive the test.
    OverlayHost::purgeFallback();
}

// A scene's receiver of the back key.
class BackCounter : public kestrel::KSObject, public kestrel::KSKeypadDelegate {
public:
    // Counts the back keys that reach the scene.
    void keyBackClicked() override { ++backs; }
    int backs = 0;
};

TEST_F(PlatformLayerTest, TheTopOverlayTakesTheBackKeyBeforeTheScenes)
{
    RecordingOverlayHost host;
    OverlayHost::setShared(&host);
    kestrel::KSKeypadDispatcher* keypad = kestrel::KSDirector::sharedDirector()->getKeypadDispatcher();
    BackCounter* scene = new BackCounter();
    keypad->addDelegate(scene);
    OverlayHost::claimBackKey();
    std::vector<int> answers;
    auto back = [&] { keypad->dispatchKeypadMSG(kestrel::kTypeBackClicked); };

    const int progress = host.showProgress("wait");
    OverlayView sheet;
    sheet.kind = "store";
    sheet.buttons = {"buy", "cancel"};
    // The back key answers the sheet with button 1, the cancel button.
    sheet.backButton = 1;
    sheet.onButton = [&](int button) { answers.push_back(button); };
    host.show(sheet);
    host.showAlert("t", "m", "Close", [&] { answers.push_back(100); });

    back(); // the alert closes by its one button
    back(); // the sheet is cancelled
    EXPECT_EQ(answers, (std::vector<int>{100, 1}));
    back(); // a progress note has no back button: it stays and takes the key
    // The progress note is still shown, and the scene has not received any back key.
    EXPECT_EQ(host.shownHandles(), std::vector<int>{progress});
    EXPECT_EQ(scene->backs, 0);
    host.dismiss(progress);
    // With no overlay left, the back key reaches the scene.
    back();
    EXPECT_EQ(scene->backs, 1);
    keypad->dispatchKeypadMSG(kestrel::kTypeMenuClicked);

    // The key filter is cleared and the scene removed, so later tests' keypads are unaffected; the
    // scene is released because it was made with new.
    keypad->setKeyFilter(nullptr);
    keypad->removeDelegate(scene);
    scene->release();
    OverlayHost::setShared(nullptr);
}

TEST_F(PlatformLayerTest, LocalizationFallsBackToTheKey)
{
    // Here one value is text and the other is a number.
    writeFile(resourceFile(Localization::kFileName), R"({"Sync success": "同步成功", "n": 3})");
    EXPECT_EQ(Localization::shared()->text("Sync success"), "同步成功");
    EXPECT_EQ(Localization::shared()->text("n"), "n") << "a non-text value is no text";
    EXPECT_EQ(Localization::shared()->text("iCloud not available"), "iCloud not available");
    Localization::purge();
    // A cut-off file is ignored after the purge, so every key returns itself.
    writeFile(resourceFile(Localization::kFileName), "{\"Sync success\": ");
    EXPECT_EQ(Localization::shared()->text("Sync success"), "Sync success");
}

TEST_F(PlatformLayerTest, SettingsFromATextOrTheSettingsFile)
{
    // Dotted keys walk into nested objects, and a missing key returns the given default.
    FilePlatformSettings own(R"({"store": {"currency": "¥", "delay": 1.5}, "ads": true})");
    EXPECT_EQ(own.getString("store.currency"), "¥");
    EXPECT_DOUBLE_EQ(own.getDouble("store.delay"), 1.5);
    EXPECT_TRUE(own.getBool("ads"));
    EXPECT_EQ(own.getInteger("missing", 7), 7);
    // Text that is not JSON gives settings with no keys.
    EXPECT_FALSE(FilePlatformSettings("not json").has("ads"));

    // With no settings installed, PlatformSettings::shared() reads the engine's KSSettings.
    kestrel::KSSettings::shared()->loadText(R"({"gameCenter": {"playerId": "G:1"}})");
    EXPECT_EQ(PlatformSettings::shared()->getString("gameCenter.playerId"), "G:1");
    PlatformSettings::setShared(&own);
    // An installed instance fully replaces the engine settings, so their keys are no longer seen.
    EXPECT_FALSE(PlatformSettings::shared()->has("gameCenter.playerId"));
    PlatformSettings::setShared(nullptr);
}

} // namespace
