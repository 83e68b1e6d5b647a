#pragma once

#include <chrono>

// Time left to wait for locks that other connections hold, spent in short
// sleeps. It adds up the sleeps rather than reading the clock, as SQLite's
// busy timeout does, so a loaded machine never makes it give up sooner.
class LockWaitBudget {
public:
    explicit LockWaitBudget(std::chrono::milliseconds total);

    // Sleeps a short step; false, without sleeping, once the total is spent.
    bool sleep();
    // A SQLite busy handler that draws on the LockWaitBudget it is given.
    static int onBusy(void* budget, int attempts);

private:
    std::chrono::milliseconds m_left;
};
