#pragma once

#include <cstdint>

// A saved number held, in memory and in the store, with a fixed offset
// added, so the plain value never sits in either.
class OffsetInt {
public:
    explicit OffsetInt(int32_t offset, int32_t plain = 0) : m_offset(offset) { set(plain); }

    int32_t get() const { return wrap(m_stored - static_cast<uint32_t>(m_offset)); }
    void set(int32_t plain) { m_stored = static_cast<uint32_t>(plain) + static_cast<uint32_t>(m_offset); }
    void add(int32_t amount) { m_stored += static_cast<uint32_t>(amount); }

    // The form written to the store.
    int32_t stored() const { return wrap(m_stored); }
    void setStored(int32_t stored) { m_stored = static_cast<uint32_t>(stored); }
    int32_t offset() const { return m_offset; }

private:
    static int32_t wrap(uint32_t value) { return static_cast<int32_t>(value); }

    int32_t m_offset;
    uint32_t m_stored = 0;
};
