#pragma once

#include <cstdint>
#include <string>

namespace Json {
class Value;
}

// One reminder: its tag, text, fire time (seconds since 1970) and badge.
// The text is shown as it stands, never used as a format.
struct LocalNotification {
    int tag = 0;
    std::string text;
    int64_t fireTime = 0;
    int badge = 0;
    // Already shown to the player; never shown twice.
    bool delivered = false;

    Json::Value toJson() const;
    // False when the value is not a reminder.
    static bool fromJson(const Json::Value& value, LocalNotification& out);
};
