/*
 * A process-wide queue of delayed tasks. post stamps each task, under the queue's mutex, with a
 * due time from the shared PlatformClock and with an increasing id. pump, on the main thread,
 * moves every due entry out, orders the entries by due time and runs them without the lock held.
 * m_running lists the ids the current pump took out, so cancel can still stop a task that has been
 * removed but has not run yet. The shared instance is created lazily under its own mutex and
 * deleted by purge.
 */
#include "platform/PlatformQueue.h"

#include "platform/PlatformClock.h"

#include <algorithm>
#include <cmath>

namespace {
PlatformQueue* g_shared = nullptr;
std::mutex g_sharedMutex;
}

PlatformQueue* PlatformQueue::shared()
{
    std::lock_guard<std::mutex> lock(g_sharedMutex);
    if (!g_shared)
        g_shared = new PlatformQueue();
    return g_shared;
}

void PlatformQueue::purge()
{
    std::lock_guard<std::mutex> lock(g_sharedMutex);
    delete g_shared;
    g_shared = nullptr;
}

uint64_t PlatformQueue::post(double delaySeconds, Task task)
{
    // Clamped to 0 so the due time stays a finite number no earlier than now.
    if (!std::isfinite(delaySeconds) || delaySeconds < 0.0)
        delaySeconds = 0.0;
    const double due = PlatformClock::shared()->now() + delaySeconds;
    std::lock_guard<std::mutex> lock(m_mutex);
    const uint64_t id = m_nextId++;
    m_entries.push_back(Entry{id, due, std::move(task)});
    return id;
}

bool PlatformQueue::cancel(uint64_t id)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = std::find_if(m_entries.begin(), m_entries.end(), [id](const Entry& entry) { return entry.id == id; });
    if (found != m_entries.end()) {
        m_entries.erase(found);
        return true;
    }
    // Taken out by the running pump but not run yet.
    auto running = std::find(m_running.begin(), m_running.end(), id);
    if (running == m_running.end())
        return false;
    m_running.erase(running);
    return true;
}

int PlatformQueue::pump()
{
    // A task that pumps again does nothing: its own pump is still running.
    if (m_pumping)
        return 0;
    m_pumping = true;
    const double now = PlatformClock::shared()->now();
    std::vector<Entry> due;
    {
        // Taken out under the lock, run without it: a task may post again.
        std::lock_guard<std::mutex> lock(m_mutex);
        // stable_partition keeps the entries not yet due at the front, in posting order; the due
        // ones end up from split onwards.
        auto split = std::stable_partition(m_entries.begin(), m_entries.end(),
                                           [now](const Entry& entry) { return entry.due > now; });
        due.assign(std::make_move_iterator(split), std::make_move_iterator(m_entries.end()));
        m_entries.erase(split, m_entries.end());
        // The sort is stable, so tasks with equal due times run in posting order: ids 3 and 5,
        // both due at 10.0, run 3 then 5.
        std::stable_sort(due.begin(), due.end(), [](const Entry& a, const Entry& b) { return a.due < b.due; });
        m_running.clear();
        for (const Entry& entry : due)
            m_running.push_back(entry.id);
    }
    int ran = 0;
    for (Entry& entry : due) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            auto still = std::find(m_running.begin(), m_running.end(), entry.id);
            if (still == m_running.end())
                continue; // cancelled by an earlier task of this pump
            m_running.erase(still);
        }
        ++ran;
        if (entry.task)
            entry.task();
    }
    m_pumping = false;
    return ran;
}

size_t PlatformQueue::size() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_entries.size();
}

void PlatformQueue::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries.clear();
}
