#pragma once

#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// How busy the workers are: connections queued and threads free to take them.
struct WorkerLoad {
    std::atomic<int> waiting{0};
    std::atomic<int> idle{0};
    // No more connections are accepted for now: any to come wait for a
    // connection to end.
    std::atomic<bool> full{false};
    // More connections wait than threads are free (starting threads count
    // as free), or the server is full.
    bool starved() const { return full.load() || waiting.load() > idle.load(); }
};

// A fixed set of threads taking accepted connections in order.
class ServerWorkers : public httplib::TaskQueue {
public:
    // Starts a thread running the function; std::thread's constructor
    // unless a test stands in for it.
    using StartThread = std::function<std::thread(std::function<void()>)>;

    // `load` is kept up to date while this object lives. Throws
    // std::system_error ("cannot start the worker threads: ..."), with no
    // thread left running, when not all can start.
    ServerWorkers(size_t count, WorkerLoad& load, const StartThread& startThread = {});
    ~ServerWorkers() override;

    void enqueue(std::function<void()> job) override;
    // Runs the jobs already queued, then joins the threads.
    void shutdown() override;

private:
    void run();

    WorkerLoad& m_load;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};
