#include "ServerWorkers.h"

#include <system_error>

ServerWorkers::ServerWorkers(size_t count, WorkerLoad& load, const StartThread& startThread) : m_load(load)
{
    const StartThread start =
        startThread ? startThread : [](std::function<void()> run) { return std::thread(std::move(run)); };
    // A thread still starting takes a job as soon as a parked one: counting
    // it busy would starve a fresh pool and close idle connections for nothing.
    m_load.idle += static_cast<int>(count);
    m_threads.reserve(count);
    // Those never started were never free; those started end before the
    // failure goes on.
    const auto endThoseStarted = [this, count] {
        m_load.idle -= static_cast<int>(count - m_threads.size());
        shutdown();
    };
    try {
        for (size_t i = 0; i < count; ++i)
            m_threads.push_back(start([this] { run(); }));
    } catch (const std::system_error& failure) {
        endThoseStarted();
        throw std::system_error(failure.code(), "cannot start the worker threads");
    } catch (...) {
        endThoseStarted();
        throw;
    }
}

ServerWorkers::~ServerWorkers()
{
    shutdown();
}

void ServerWorkers::enqueue(std::function<void()> job)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_jobs.push_back(std::move(job));
        ++m_load.waiting;
    }
    m_wake.notify_one();
}

void ServerWorkers::shutdown()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (std::thread& thread : m_threads) {
        if (thread.joinable())
            thread.join();
    }
}

void ServerWorkers::run()
{
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            if (m_jobs.empty()) {
                --m_load.idle;
                return;
            }
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
            // Waiting first: the load never looks starved on the way.
            --m_load.waiting;
            --m_load.idle;
        }
        job();
        ++m_load.idle;
    }
}
