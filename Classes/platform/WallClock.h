#pragma once

#include <cstdint>
#include <string>

// Whole seconds of the platform clock, and the local-time
// rules the save record and the reminders need. Local time follows TZ.
class WallClock {
public:
    static int64_t now();
    // Hour 0..23 of a moment in local time.
    static int localHour(int64_t seconds);
    // A moment from 00:00 to 07:59 local time moves to 09 o'clock of the same
    // day with its minutes and seconds kept; other moments stay.
    static int64_t shiftOutOfNight(int64_t seconds);
    // A moment as local wall-clock text "YYYY-MM-DD HH:MM:SS"; "" when it
    // has none.
    static std::string localText(int64_t seconds);
    // The moment that text names in the current zone; false for a text that
    // is not one.
    static bool fromLocalText(const std::string& text, int64_t& seconds);
};
