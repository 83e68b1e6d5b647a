#include "platform/WallClock.h"

#include "platform/PlatformClock.h"

#include <cmath>

int64_t WallClock::now()
{
    return static_cast<int64_t>(std::floor(PlatformClock::shared()->now()));
}

int WallClock::localHour(int64_t seconds)
{
    struct tm parts {};
    return PlatformClock::localParts(seconds, parts) ? parts.tm_hour : 12;
}

int64_t WallClock::shiftOutOfNight(int64_t seconds)
{
    struct tm parts {};
    if (!PlatformClock::localParts(seconds, parts) || parts.tm_hour > 7)
        return seconds;
    parts.tm_hour = 9;
    int64_t shifted = seconds;
    return PlatformClock::fromLocalParts(parts, shifted) ? shifted : seconds;
}
