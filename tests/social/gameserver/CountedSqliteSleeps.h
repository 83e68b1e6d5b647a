#pragma once

#include "SystemFileLayerCopy.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

// While it lives, SQLite's default file layer sleeps without taking any time
// and adds the sleeps up instead, so a test can hold a lock for as long as a
// connection would wait without waiting itself. The sleep that takes the
// total past `mark` blocks until resume(), so the holder acts at that point
// however slowly the machine runs.
class CountedSqliteSleeps {
public:
    explicit CountedSqliteSleeps(std::chrono::milliseconds mark);
    ~CountedSqliteSleeps();

    // True once the sleeps have passed the mark; false if `finished` turns
    // true first (the sleeper gave up, or went on without passing it).
    bool waitForMark(const std::function<bool()>& finished);
    // Lets the blocked sleep, and every later one, return at once.
    void resume();

private:
    static int sleep(sqlite3_vfs* layer, int microseconds);
    void add(std::chrono::microseconds sleep);

    std::chrono::microseconds m_mark;
    std::chrono::microseconds m_slept{0};
    bool m_resumed = false;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    // Last, so it goes first: no sleep reaches this object once it is gone.
    SystemFileLayerCopy m_layer{"counted-sleeps-test"};
};
