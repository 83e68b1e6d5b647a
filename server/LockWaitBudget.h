#pragma once

#include <chrono>
#include <functional>

// Time left to wait for locks that other connections hold, spent in short
// sleeps. It adds up the sleeps rather than reading the clock, as SQLite's
// busy timeout does, so a loaded machine never makes it give up sooner.
class LockWaitBudget {
public:
    // Asked before each sleep with the time waited so far; false gives the
    // wait up at once and for good, as though the budget were spent.
    using Watch = std::function<bool(std::chrono::milliseconds waited)>;

    explicit LockWaitBudget(std::chrono::milliseconds total, Watch watch = {});

    // Sleeps a short step; false, without sleeping, once the total is spent
    // or the watch gives up.
    bool sleep();
    // A SQLite busy handler that draws on the LockWaitBudget it is given.
    static int onBusy(void* budget, int attempts);

private:
    std::chrono::milliseconds m_left;
    std::chrono::milliseconds m_waited{0};
    Watch m_watch;
};
