/*
 * Keeps reminders that are prepared but not yet handed over, persisting them to a state file on
 * each change, and forwards them to a system list. By default that list is an owned file-backed
 * list, and setSystem can substitute another. schedule and cancel edit the pending list, and
 * schedulePending moves it to the system. Every change to the system list ends with renumber,
 * which gives the badges 1..n in list order.
 */
#include "platform/LocalNotificationManager.h"

#include "platform/FileNotificationSystem.h"
#include "platform/PlatformStateFile.h"
#include "platform/WallClock.h"

#include <json/json.h>

#include <algorithm>

namespace {
LocalNotificationManager* g_shared = nullptr;
}

LocalNotificationManager* LocalNotificationManager::shared()
{
    // Created on first use. After purge, the next call builds a new manager that rereads the
    // pending file.
    if (g_shared == nullptr)
        g_shared = new LocalNotificationManager();
    return g_shared;
}

void LocalNotificationManager::purge()
{
    delete g_shared;
    g_shared = nullptr;
}

LocalNotificationManager::LocalNotificationManager() : m_standIn(new FileNotificationSystem())
{
    readPending();
}

void LocalNotificationManager::setSystem(NotificationSystem* replacement)
{
    m_system = replacement;
}

NotificationSystem* LocalNotificationManager::system()
{
    // A replacement is used while set, and null falls back to the owned list.
    return m_system != nullptr ? m_system : m_standIn.get();
}

std::vector<LocalNotification> LocalNotificationManager::scheduled()
{
    return system()->scheduled();
}

void LocalNotificationManager::readPending()
{
    Json::Value saved;
    if (!PlatformStateFile::read(PlatformStateFile::pathFor(kPendingFile), saved) || !saved.isArray())
        return;
    for (const Json::Value& entry : saved) {
        LocalNotification notification;
        if (LocalNotification::fromJson(entry, notification))
            m_pending.push_back(notification);
    }
}

void LocalNotificationManager::writePending() const
{
    Json::Value saved(Json::arrayValue);
    for (const LocalNotification& notification : m_pending)
        saved.append(notification.toJson());
    PlatformStateFile::write(PlatformStateFile::pathFor(kPendingFile), saved);
}

bool LocalNotificationManager::schedule(const char* text, int tag, int seconds)
{
    auto found = std::find_if(m_pending.begin(), m_pending.end(),
                              [tag](const LocalNotification& entry) { return entry.tag == tag; });
    if (found == m_pending.end()) {
        LocalNotification fresh;
        fresh.tag = tag;
        m_pending.push_back(fresh);
        // A new tag is appended; an existing tag is edited in place and keeps its position.
        found = m_pending.end() - 1;
    }
    found->text = text != nullptr ? text : "";
    found->setFireTime(WallClock::shiftOutOfNight(WallClock::now() + seconds));
    // The count includes this reminder. Example: 2 pending, including this one, plus 3 scheduled
    // gives badge 5.
    found->badge = static_cast<int>(m_pending.size() + system()->scheduled().size());
    found->delivered = false;
    writePending();
    return true;
}

bool LocalNotificationManager::cancel(int tag)
{
    const size_t before = m_pending.size();
    m_pending.erase(std::remove_if(m_pending.begin(), m_pending.end(),
                                   [tag](const LocalNotification& entry) { return entry.tag == tag; }),
                    m_pending.end());
    if (m_pending.size() != before)
        writePending();

    const std::vector<LocalNotification> list = system()->scheduled();
    // With an empty system list, the call returns before renumber runs.
    if (list.empty())
        return false;
    bool cancelled = false;
    for (const LocalNotification& entry : list) {
        if (entry.tag == tag) {
            system()->cancel(entry);
            cancelled = true;
        }
    }
    renumber();
    return cancelled;
}

bool LocalNotificationManager::removeExpired()
{
    const std::vector<LocalNotification> list = system()->scheduled();
    if (list.empty())
        return false;
    const int64_t now = WallClock::now();
    bool cancelled = false;
    for (const LocalNotification& entry : list) {
        if (entry.fireTime <= now) {
            system()->cancel(entry);
            cancelled = true;
        }
    }
    renumber();
    return cancelled;
}

void LocalNotificationManager::renumber()
{
    std::vector<LocalNotification> list = system()->scheduled();
    int badge = 0;
    bool changed = false;
    for (LocalNotification& entry : list) {
        // Example: badges 1, 3, 4 become 1, 2, 3 and force a reschedule. A list already at 1..n
        // causes no system calls.
        changed = changed || entry.badge != badge + 1;
        entry.badge = ++badge;
    }
    // The timers ask on every screen refresh; an unchanged list is left as is.
    if (!changed)
        return;
    // The whole list is rescheduled in its current order.
    system()->cancelAll();
    for (const LocalNotification& entry : list)
        system()->schedule(entry);
}

void LocalNotificationManager::schedulePending()
{
    if (m_pending.empty())
        return;
    // A tag handed over in an earlier background phase is replaced, so an
    // old reminder never announces a timer too early.
    for (const LocalNotification& entry : system()->scheduled()) {
        const bool replaced = std::any_of(m_pending.begin(), m_pending.end(),
                                          [&](const LocalNotification& p) { return p.tag == entry.tag; });
        if (replaced)
            system()->cancel(entry);
    }
    for (LocalNotification& entry : m_pending) {
        // Prepared before a change of zone: the local time holds.
        entry.followWallClock();
        system()->schedule(entry);
    }
    // The emptied list is saved right away, so a restart cannot hand the same reminders over
    // twice.
    m_pending.clear();
    writePending();
    renumber();
}

bool LocalNotificationManager::markDelivered(const LocalNotification& notification)
{
    std::vector<LocalNotification> list = system()->scheduled();
    auto found = std::find_if(list.begin(), list.end(), [&](const LocalNotification& entry) {
        return entry.tag == notification.tag && entry.fireTime == notification.fireTime;
    });
    if (found == list.end())
        return false;
    // Already delivered: nothing changes, and the result is still true.
    if (found->delivered)
        return true;
    found->delivered = true;
    // Everything is rescheduled in the same order, so the entry is updated without moving it.
    system()->cancelAll();
    for (const LocalNotification& entry : list)
        system()->schedule(entry);
    return true;
}
