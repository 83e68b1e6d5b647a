#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

// Main-thread one-shot tasks with a delay in platform-clock seconds, run by
// the shell's loop on every pass (also while the director is paused or the
// animation stopped). It is not a scheduler timer: the battle's pause of
// all timers and its time scale never hold it up or speed it. Every answer
// of a platform stand-in is posted here, never given inside the call that
// asked for it.
class PlatformQueue {
public:
    using Task = std::function<void()>;

    static PlatformQueue* shared();
    // Drops the shared queue and its tasks (tests).
    static void purge();

    // Any thread. The task runs at the first pump at least delay seconds
    // from now (a negative or non-finite delay counts as 0). Returns an id
    // above 0.
    uint64_t post(double delaySeconds, Task task);
    // False when the task already ran or was cancelled.
    bool cancel(uint64_t id);
    // Main thread. Runs the due tasks, earliest first, posting order among
    // equals; tasks they post wait for the next pump. Returns how many ran.
    int pump();
    size_t size() const;
    // Drops every waiting task.
    void clear();

private:
    struct Entry {
        uint64_t id;
        double due;
        Task task;
    };

    mutable std::mutex m_mutex;
    std::vector<Entry> m_entries;
    // Ids the running pump took out and has not run yet.
    std::vector<uint64_t> m_running;
    uint64_t m_nextId = 1;
    bool m_pumping = false;
};
