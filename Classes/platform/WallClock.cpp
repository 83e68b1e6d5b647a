/*
 * Converts between whole platform-clock seconds and local calendar parts, using PlatformClock's
 * localParts and fromLocalParts. These conversions serve the hour checks, the night shift and the
 * "YYYY-MM-DD HH:MM:SS" text form.
 */
#include "platform/WallClock.h"

#include "platform/PlatformClock.h"

#include <cmath>
#include <cstdio>

int64_t WallClock::now()
{
    // floor rounds down for negative times as well: -0.5 gives -1.
    return static_cast<int64_t>(std::floor(PlatformClock::shared()->now()));
}

int WallClock::localHour(int64_t seconds)
{
    struct tm parts {};
    // Hour 12 is returned when the moment cannot be split into local parts.
    return PlatformClock::localParts(seconds, parts) ? parts.tm_hour : 12;
}

int64_t WallClock::shiftOutOfNight(int64_t seconds)
{
    struct tm parts {};
    if (!PlatformClock::localParts(seconds, parts) || parts.tm_hour > 7)
        return seconds;
    parts.tm_hour = 9;
    int64_t shifted = seconds;
    // If the parts cannot be turned back into a moment, the original one is kept.
    return PlatformClock::fromLocalParts(parts, shifted) ? shifted : seconds;
}

std::string WallClock::localText(int64_t seconds)
{
    struct tm parts {};
    if (!PlatformClock::localParts(seconds, parts))
        return std::string();
    char text[80];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", parts.tm_year + 1900, parts.tm_mon + 1,
                  parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
    return text;
}

bool WallClock::fromLocalText(const std::string& text, int64_t& seconds)
{
    struct tm parts {};
    int consumed = 0;
    // %n records how many characters were read, so any text after the seconds makes the comparison
    // with the size fail and the text is refused.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%n", &parts.tm_year, &parts.tm_mon, &parts.tm_mday,
                    &parts.tm_hour, &parts.tm_min, &parts.tm_sec, &consumed) != 6 ||
        consumed != static_cast<int>(text.size()))
        return false;
    // Seconds up to 60 admit a leap second; day 31 is not checked against the month here.
    if (parts.tm_mon < 1 || parts.tm_mon > 12 || parts.tm_mday < 1 || parts.tm_mday > 31 || parts.tm_hour > 23 ||
        parts.tm_min > 59 || parts.tm_sec > 60 || parts.tm_year < 1970)
        return false;
    // struct tm counts years from 1900 and months from 0.
    parts.tm_year -= 1900;
    parts.tm_mon -= 1;
    return PlatformClock::fromLocalParts(parts, seconds);
}
