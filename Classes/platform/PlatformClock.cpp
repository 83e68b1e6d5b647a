/*
 * Supplies wall time from an installed clock, or else from a function-local EngineClock that reads
 * the engine's time of day. The static helpers convert between epoch seconds and local calendar
 * parts through the C library, and they report failure instead of handing back partial parts.
 */
#include "platform/PlatformClock.h"

#include "core/KSTime.h"

#include <ctime>

namespace {

class EngineClock : public PlatformClock {
public:
    double now() const override
    {
        kestrel::KSTimeVal time;
        kestrel::KSTime::getTimeOfDay(&time);
        // Microseconds become a fraction of a second: tv_sec 10 and tv_usec 250000 give 10.25.
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) * 1e-6;
    }
};

PlatformClock* g_installed = nullptr;

} // namespace

PlatformClock* PlatformClock::shared()
{
    if (g_installed)
        return g_installed;
    static EngineClock engine;
    return &engine;
}

void PlatformClock::setShared(PlatformClock* clock)
{
    g_installed = clock;
}

bool PlatformClock::localParts(int64_t seconds, struct tm& out)
{
    const time_t moment = static_cast<time_t>(seconds);
    struct tm parts {};
    // The zone may have changed since the last call.
    tzset();
    if (localtime_r(&moment, &parts) == nullptr)
        return false;
    out = parts;
    return true;
}

bool PlatformClock::fromLocalParts(struct tm parts, int64_t& out)
{
    // With -1, mktime works out daylight time for the date itself and ignores the caller's flag.
    parts.tm_isdst = -1;
    const time_t moment = mktime(&parts);
    if (moment == static_cast<time_t>(-1))
        return false;
    out = static_cast<int64_t>(moment);
    return true;
}
