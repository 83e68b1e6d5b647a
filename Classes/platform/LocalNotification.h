#pragma once

#include <cstdint>
#include <string>

namespace Json {
class Value;
}

// One reminder: its tag, text, fire time (seconds since 1970) and badge.
// The text is shown as it stands, never used as a format. A reminder follows
// the wall clock: its local time is kept, and after a change of time zone
// it fires at that local time of the new zone.
struct LocalNotification {
    int tag = 0;
    std::string text;
    int64_t fireTime = 0;
    // The fire time as local wall-clock text; "" keeps fireTime as it is.
    std::string wallTime;
    int badge = 0;
    // Already shown to the player; never shown twice.
    bool delivered = false;

    // Sets the fire time and the wall-clock time it is kept at.
    void setFireTime(int64_t seconds);
    // Moves the fire time to the wall-clock time in the current zone.
    void followWallClock();

    Json::Value toJson() const;
    // False when the value is not a reminder.
    static bool fromJson(const Json::Value& value, LocalNotification& out);
};
