#include "ServerWorkers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>

namespace {

// Jobs that hold their workers until the gate opens.
class GatedJobs {
public:
    std::function<void()> job()
    {
        return [this] {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                ++m_running;
            }
            m_changed.notify_all();
            m_gate.wait();
        };
    }
    bool awaitRunning(int count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_running == count; });
    }
    void open() { m_opener.set_value(); }

private:
    std::promise<void> m_opener;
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
        EXPECT_FALSE(load.starved()) << load.waiting << " waiting, " << load.idle << " idle";

        ASSERT_TRUE(jobs.awaitRunning(kWorkers));
        EXPECT_FALSE(load.starved());
        workers.enqueue(jobs.job());
        EXPECT_TRUE(load.starved());
        jobs.open();
    }
    EXPECT_EQ(load.waiting, 0);
    EXPECT_EQ(load.idle, 0);
}

}  // namespace
