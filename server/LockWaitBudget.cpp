/*
 * Spends the budget in steps of at most 10 ms, each taken off what is left and added to the time
 * the watch is told was waited.
 */
#include "LockWaitBudget.h"

#include <sqlite3.h>

#include <algorithm>
#include <utility>

namespace {

constexpr std::chrono::milliseconds kStep{10};

}  // namespace

LockWaitBudget::LockWaitBudget(std::chrono::milliseconds total, Watch watch)
    : m_left(total), m_watch(std::move(watch))
{
}

bool LockWaitBudget::sleep()
{
    if (m_left > std::chrono::milliseconds::zero() && m_watch && !m_watch(m_waited))
        m_left = std::chrono::milliseconds::zero();  // given up for good
    if (m_left <= std::chrono::milliseconds::zero())
        return false;
    // With 25 ms left the steps are 10, 10 and 5; the next call returns false without sleeping.
    const auto step = std::min(kStep, m_left);
    m_left -= step;
    m_waited += step;
    sqlite3_sleep(static_cast<int>(step.count()));
    return true;
}

int LockWaitBudget::onBusy(void* budget, int)
{
    return static_cast<LockWaitBudget*>(budget)->sleep() ? 1 : 0;
}
