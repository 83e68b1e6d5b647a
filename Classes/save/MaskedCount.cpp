/*
 * Keeps a count as cell = base + count with base in 1..kBaseRange, so the plain count is never
 * stored directly. Cell 0 is kept for locked, and no unlocked value can reach it because base is
 * at least 1. read, add and rebase all derive the count from the current base, so the base and the
 * cell must always change together.
 */
#include "save/MaskedCount.h"

#include <algorithm>
#include <climits>
#include <mutex>
#include <random>

namespace {

// Bases come from a generator of their own so that masking never consumes
// the game's (injectable) random values.
int64_t drawBase()
{
    static std::mutex mutex;
    static std::mt19937 generator{std::random_device{}()};
    std::lock_guard<std::mutex> lock(mutex);
    // The base is 1 plus the draw modulo 2^20, so it is never 0 and an unlocked cell stays above
    // 0.
    return 1 + static_cast<int64_t>(generator() % MaskedCount::kBaseRange);
}

} // namespace

MaskedCount::MaskedCount() : m_cell(new int64_t(0)), m_base(drawBase()) {}

int32_t MaskedCount::read() const
{
    const int64_t cell = *m_cell;
    if (cell <= m_base)
        return 0;
    // Base 500 with cell 742 reads as 242; a very large cell is capped at INT_MAX.
    return static_cast<int32_t>(std::min<int64_t>(cell - m_base, INT_MAX));
}

void MaskedCount::setUnlocked(int32_t count)
{
    *m_cell = m_base + std::max<int32_t>(count, 0);
}

int32_t MaskedCount::add(int32_t amount)
{
    if (isLocked())
        return 0;
    // The sum is widened to 64 bits and clamped: a count of 5 plus -9 gives 0, not -4.
    const int64_t count = std::clamp<int64_t>(static_cast<int64_t>(read()) + amount, 0, INT_MAX);
    *m_cell = m_base + count;
    return static_cast<int32_t>(count);
}

void MaskedCount::rebase()
{
    const bool locked = isLocked();
    const int32_t count = read();
    m_base = drawBase();
    // The lock state and the count are read before the base changes, because read depends on the
    // old base.
    if (locked)
        lock();
    else
        setUnlocked(count);
}
