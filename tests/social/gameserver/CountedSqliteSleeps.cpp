/*
 * Adds up the sleeps SQLite asks for instead of sleeping, and blocks the one that carries the
 * total past the mark until resume(). waitForMark() watches the same total under the shared mutex.
 */
#include "CountedSqliteSleeps.h"

namespace {

// The static sleep hook gets no object of its own, so it reaches the live instance through this
// pointer. Only one instance works at a time.
CountedSqliteSleeps* g_sleeps = nullptr;

}  // namespace

CountedSqliteSleeps::CountedSqliteSleeps(std::chrono::milliseconds mark) : m_mark(mark)
{
    g_sleeps = this;
    m_layer.copy().xSleep = &CountedSqliteSleeps::sleep;
    m_layer.install();
}

CountedSqliteSleeps::~CountedSqliteSleeps()
{
    resume();
}

bool CountedSqliteSleeps::waitForMark(const std::function<bool()>& finished)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The sleeper does not say when it finishes, so that is looked at now
    // and then; passing the mark is told at once.
    while (!m_changed.wait_for(lock, std::chrono::milliseconds(5), [this] { return m_slept > m_mark; })) {
        if (finished())
            return m_slept > m_mark;
    }
    return true;
}

void CountedSqliteSleeps::resume()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_resumed = true;
    m_changed.notify_all();
}

int CountedSqliteSleeps::sleep(sqlite3_vfs*, int microseconds)
{
    g_sleeps->add(std::chrono::microseconds(microseconds));
    return microseconds;
}

void CountedSqliteSleeps::add(std::chrono::microseconds sleep)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Only the sleep that crosses the mark blocks. With a 100 ms mark, 95 ms slept and a 10 ms
    // sleep, this call waits; later sleeps start above the mark and return at once.
    const bool passesMark = m_slept <= m_mark && m_slept + sleep > m_mark;
    m_slept += sleep;
    m_changed.notify_all();
    if (passesMark)
        m_changed.wait(lock, [this] { return m_resumed; });
}
