#pragma once

#include <cstdint>

namespace kestrel {

class KSClock;

// Time of day in whole seconds and microseconds.
struct KSTimeVal {
    int32_t tv_sec = 0;
    int32_t tv_usec = 0;
};

class KSTime {
public:
    // Fills tp (when not null) from the current clock; always returns 0.
    static int getTimeOfDay(KSTimeVal* tp);

    // Replaces the system clock; null restores it. The clock is not owned.
    static void setClock(KSClock* clock);
    static KSClock* getClock();

    // (end - start) in seconds.
    static double secondsBetween(const KSTimeVal& start, const KSTimeVal& end);
};

} // namespace kestrel
