#include "LockWaitBudget.h"

#include <sqlite3.h>

#include <algorithm>

namespace {

constexpr std::chrono::milliseconds kStep{10};

}  // namespace

LockWaitBudget::LockWaitBudget(std::chrono::milliseconds total) : m_left(total) {}

bool LockWaitBudget::sleep()
{
    if (m_left <= std::chrono::milliseconds::zero())
        return false;
    const auto step = std::min(kStep, m_left);
    m_left -= step;
    sqlite3_sleep(static_cast<int>(step.count()));
    return true;
}

int LockWaitBudget::onBusy(void* budget, int)
{
    return static_cast<LockWaitBudget*>(budget)->sleep() ? 1 : 0;
}
