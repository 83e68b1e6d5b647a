/*
 * Tests ServerWorkers through WorkerLoad counters and GatedJobs. Each gated job counts itself as
 * running, then blocks on a shared future until open() is called. The first test fills every
 * worker and checks that only a job beyond the worker count reports starvation. The second injects
 * a thread starter that throws on its third call, and checks that the pool throws a described
 * error and leaves no threads behind.
 */
#include "KsRunningThreads.h"
#include "ServerWorkers.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <system_error>

namespace {

// Jobs that hold their workers until the gate opens.
class GatedJobs {
public:
    std::function<void()> job()
    {
        return [this] {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                // The count changes under the mutex before the notify, so awaitRunning's predicate
                // sees it.
                ++m_running;
            }
            m_changed.notify_all();
            // All jobs wait on one shared future, so a single set_value releases them together.
            m_gate.wait();
        };
    }
    bool awaitRunning(int count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // This returns false if exactly count jobs are not running within 10 seconds.
        return m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_running == count; });
    }
    void open() { m_opener.set_value(); }

private:
    std::promise<void> m_opener;
    // Declaration order makes this initializer run after m_opener is constructed.
    std::shared_future<void> m_gate = m_opener.get_future().share();
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_running = 0;
};

TEST(ServerWorkersTest, AFreshPoolIsStarvedOnlyByMoreJobsThanWorkers)
{
    constexpr int kWorkers = 16;
    WorkerLoad load;
    GatedJobs jobs;
    {
        ServerWorkers workers(kWorkers, load);
        // Threads still starting take jobs as soon as parked ones do.
        for (int i = 0; i < kWorkers; ++i)
            workers.enqueue(jobs.job());
        // This is checked right after enqueueing, while some threads may still be starting.
        EXPECT_FALSE(load.starved()) << load.waiting << " waiting, " << load.idle << " idle";

        ASSERT_TRUE(jobs.awaitRunning(kWorkers));
        EXPECT_FALSE(load.starved());
        workers.enqueue(jobs.job());
        EXPECT_TRUE(load.starved());
        // The gate is opened inside the scope so the held jobs can finish before the pool goes.
        jobs.open();
    }
    EXPECT_EQ(load.waiting, 0);
    EXPECT_EQ(load.idle, 0);
}

// A pool that cannot start all its threads (a limit on tasks) says so, and
// the threads it did start end rather than outlive it.
TEST(ServerWorkersTest, APoolShortOfThreadsEndsThoseStartedAndSaysWhy)
{
    WorkerLoad load;
    const size_t running = ksRunningThreads().size();
    int started = 0;
    // Starts two threads, then throws the same EAGAIN error that std::thread raises when the
    // system refuses a new thread.
    const ServerWorkers::StartThread startTwo = [&started](std::function<void()> run) {
        if (started == 2)
            throw std::system_error(EAGAIN, std::generic_category());
        ++started;
        return std::thread(std::move(run));
    };
    try {
        ServerWorkers workers(8, load, startTwo);
        ADD_FAILURE() << "made without its threads";
    } catch (const std::system_error& failure) {
        EXPECT_STREQ(failure.what(), "cannot start the worker threads: Resource temporarily unavailable");
    }
    EXPECT_EQ(started, 2);
    EXPECT_EQ(load.idle, 0);
    // A running-thread count equal to the one before shows that the two started threads ended.
    EXPECT_EQ(ksRunningThreads().size(), running);
}

}  // namespace
