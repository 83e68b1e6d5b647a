#pragma once

#include "core/KSClock.h"

#include <atomic>
#include <cstdint>

namespace kestrel {

// A clock that moves only when told to: tests and headless runs step frames
// with chosen delta times.
class KSManualClock : public KSClock {
public:
    explicit KSManualClock(int64_t startMicroseconds = 1000000000LL * 1000000LL);

    void getTimeOfDay(KSTimeVal* out) override;

    void setMicroseconds(int64_t microseconds);
    int64_t getMicroseconds() const;
    // Moves the clock by seconds (may be negative), rounded to microseconds.
    void advance(double seconds);

private:
    std::atomic<int64_t> m_microseconds;
};

} // namespace kestrel
