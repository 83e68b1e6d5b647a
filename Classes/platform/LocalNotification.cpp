/*
 * Converts a reminder between its fields and JSON, and keeps the fire time tied to a local
 * wall-clock text.
 */
#include "platform/LocalNotification.h"

#include "platform/WallClock.h"

#include <json/json.h>

void LocalNotification::setFireTime(int64_t seconds)
{
    fireTime = seconds;
    // The local text is what followWallClock later converts back in whatever zone is then current.
    wallTime = WallClock::localText(seconds);
}

void LocalNotification::followWallClock()
{
    int64_t moved = 0;
    // An empty text, or one that fails to convert, keeps fireTime unchanged.
    if (!wallTime.empty() && WallClock::fromLocalText(wallTime, moved))
        fireTime = moved;
}

Json::Value LocalNotification::toJson() const
{
    Json::Value value(Json::objectValue);
    value["nfkey"] = tag;
    value["text"] = text;
    value["fireTime"] = static_cast<Json::Int64>(fireTime);
    if (!wallTime.empty())
        value["wallTime"] = wallTime;
    value["badge"] = badge;
    value["delivered"] = delivered;
    return value;
}

bool LocalNotification::fromJson(const Json::Value& value, LocalNotification& out)
{
    // Only the tag and fire time are required. The other fields fall back to "", 0 and false.
    if (!value.isObject() || !value["nfkey"].isInt() || !value["fireTime"].isInt64())
        return false;
    out.tag = value["nfkey"].asInt();
    out.text = value["text"].isString() ? value["text"].asString() : std::string();
    out.fireTime = value["fireTime"].asInt64();
    out.wallTime = value["wallTime"].isString() ? value["wallTime"].asString() : std::string();
    // Applied on load, so a reminder saved before a zone change fires at the same local time in
    // the new zone.
    out.followWallClock();
    out.badge = value["badge"].isInt() ? value["badge"].asInt() : 0;
    out.delivered = value["delivered"].isBool() && value["delivered"].asBool();
    return true;
}
