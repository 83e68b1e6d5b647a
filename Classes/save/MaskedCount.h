#pragma once

#include <cstdint>
#include <memory>

// A count held only in masked form in a heap cell of its own: the count plus
// a random base. A cell of 0 means locked; a cell at or below the base reads
// as 0. Not synchronised: the owner holds its lock.
class MaskedCount {
public:
    // Bases stay far below the int limit.
    static constexpr uint32_t kBaseRange = 1u << 20;

    MaskedCount();

    bool isLocked() const { return *m_cell == 0; }
    // 0 when locked.
    int32_t read() const;
    void lock() { *m_cell = 0; }
    // Unlocked with the count (negative counts as 0).
    void setUnlocked(int32_t count);
    // Adds to an unlocked count, never below 0; a locked count stays locked.
    int32_t add(int32_t amount);
    // Draws a new base and moves the cell to it.
    void rebase();

private:
    std::unique_ptr<int64_t> m_cell;
    int64_t m_base = 1;
};
