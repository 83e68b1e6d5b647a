#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

// Ends the test program with a failure when the guarded scope has not ended
// within the bound: a hang stuck in a lock cannot be failed any other way.
class HangGuard {
public:
    HangGuard(std::chrono::seconds bound, std::string what) : m_what(std::move(what))
    {
        m_watch = std::thread([this, bound] {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (!m_ended.wait_for(lock, bound, [this] { return m_done; })) {
                std::fprintf(stderr, "FAILED: %s did not finish within %lld s (hung)\n", m_what.c_str(),
                             static_cast<long long>(bound.count()));
                std::fflush(stderr);
                std::_Exit(1);
            }
        });
    }
    ~HangGuard()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_ended.notify_all();
        m_watch.join();
    }
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;

private:
    std::string m_what;
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_done = false;
    std::thread m_watch;
};
