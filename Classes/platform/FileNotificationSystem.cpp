/*
 * Keeps the scheduled reminders as a JSON array in a state file. Every operation reads the whole
 * list through scheduled(), changes it in memory and writes it back through store(). Nothing stays
 * cached between calls, so each call sees what the last one wrote.
 */
#include "platform/FileNotificationSystem.h"

#include "platform/PlatformStateFile.h"

#include <json/json.h>

#include <algorithm>

std::vector<LocalNotification> FileNotificationSystem::scheduled()
{
    std::vector<LocalNotification> list;
    Json::Value saved;
    // A missing, unreadable or non-array file reads as an empty list rather than an error.
    if (!PlatformStateFile::read(PlatformStateFile::pathFor(kStateFile), saved) || !saved.isArray())
        return list;
    for (const Json::Value& entry : saved) {
        LocalNotification notification;
        // Entries that fail to parse are skipped, and the next store() drops them from the file
        // for good.
        if (LocalNotification::fromJson(entry, notification))
            list.push_back(notification);
    }
    return list;
}

void FileNotificationSystem::store(const std::vector<LocalNotification>& list)
{
    Json::Value saved(Json::arrayValue);
    for (const LocalNotification& notification : list)
        saved.append(notification.toJson());
    PlatformStateFile::write(PlatformStateFile::pathFor(kStateFile), saved);
}

void FileNotificationSystem::schedule(const LocalNotification& notification)
{
    // There is no check for duplicates: scheduling the same reminder twice stores two entries.
    std::vector<LocalNotification> list = scheduled();
    list.push_back(notification);
    store(list);
}

void FileNotificationSystem::cancel(const LocalNotification& notification)
{
    std::vector<LocalNotification> list = scheduled();
    // Matches on tag and fire time together, so every stored copy of that pair goes, while the
    // same tag at another time stays.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const LocalNotification& entry) {
                                  return entry.tag == notification.tag && entry.fireTime == notification.fireTime;
                              }),
               list.end());
    store(list);
}

void FileNotificationSystem::cancelAll()
{
    // Writes an empty array rather than deleting the file.
    store({});
}
