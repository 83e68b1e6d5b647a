#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// Runs a stop on a thread of its own while the caller listens for signals.
// The thread is made up front, before the server starts: made only when the
// stop begins, a limit on tasks reached meanwhile would leave the stop
// without it.
class BackgroundStop {
public:
    // Throws std::system_error ("cannot start the stopping thread: ...").
    explicit BackgroundStop(std::function<void()> stop);
    // Begins the stop if it has not begun, and waits for its end.
    ~BackgroundStop();
    BackgroundStop(const BackgroundStop&) = delete;
    BackgroundStop& operator=(const BackgroundStop&) = delete;

    void begin();
    bool ended() const { return m_ended; }

private:
    std::function<void()> m_stop;
    std::mutex m_mutex;
    std::condition_variable m_begun;
    bool m_beginning = false;
    std::atomic<bool> m_ended{false};
    std::thread m_thread;
};
