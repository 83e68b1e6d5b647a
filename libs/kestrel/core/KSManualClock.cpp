/*
 * A clock whose time is an atomic microsecond count that changes only through setMicroseconds and
 * advance, reported split into seconds and microseconds.
 */
#include "core/KSManualClock.h"

#include "core/KSTime.h"

#include <cmath>

namespace kestrel {

KSManualClock::KSManualClock(int64_t startMicroseconds) : m_microseconds(startMicroseconds) {}

void KSManualClock::getTimeOfDay(KSTimeVal* out)
{
    const int64_t now = m_microseconds.load();
    // E.g. 2500000 µs gives tv_sec 2 and tv_usec 500000, each narrowed to 32 bits.
    out->tv_sec = static_cast<int32_t>(now / 1000000);
    out->tv_usec = static_cast<int32_t>(now % 1000000);
}

void KSManualClock::setMicroseconds(int64_t microseconds)
{
    m_microseconds.store(microseconds);
}

int64_t KSManualClock::getMicroseconds() const
{
    return m_microseconds.load();
}

void KSManualClock::advance(double seconds)
{
    // llround rounds to the nearest microsecond: advance(0.0166667) adds 16667.
    m_microseconds.fetch_add(static_cast<int64_t>(std::llround(seconds * 1000000.0)));
}

} // namespace kestrel
