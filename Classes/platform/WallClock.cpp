#include "platform/WallClock.h"

#include "core/KSTime.h"

#include <ctime>

int64_t WallClock::now()
{
    kestrel::KSTimeVal time;
    kestrel::KSTime::getTimeOfDay(&time);
    return time.tv_sec;
}

int WallClock::localHour(int64_t seconds)
{
    const time_t moment = static_cast<time_t>(seconds);
    struct tm parts {};
    if (localtime_r(&moment, &parts) == nullptr)
        return 12;
    return parts.tm_hour;
}

int64_t WallClock::shiftOutOfNight(int64_t seconds)
{
    const time_t moment = static_cast<time_t>(seconds);
    struct tm parts {};
    if (localtime_r(&moment, &parts) == nullptr || parts.tm_hour > 7)
        return seconds;
    parts.tm_hour = 9;
    parts.tm_isdst = -1; // the day's own offset at 09:00
    const time_t shifted = mktime(&parts);
    return shifted == static_cast<time_t>(-1) ? seconds : static_cast<int64_t>(shifted);
}
