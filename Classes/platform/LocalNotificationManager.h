#pragma once

#include "platform/LocalNotification.h"

#include <memory>
#include <vector>

class NotificationSystem;

// Reminders of the save record's timers. A reminder is prepared (pending)
// while the game runs and handed to the system when the game goes to the
// background. One reminder per tag: preparing a tag again replaces the
// pending one, and handing it over replaces the system's one of that tag.
// The pending list is kept in "platform/pending_notifications.json" of the
// writable folder. Main thread only.
class LocalNotificationManager {
public:
    static constexpr const char* kPendingFile = "pending_notifications.json";

    static LocalNotificationManager* shared();
    // Forgets the singleton (tests); the files stay.
    static void purge();

    // Uses another system list (not owned); null restores the stand-in.
    void setSystem(NotificationSystem* system);

    // Prepares (or replaces) the reminder of the tag: due now + seconds,
    // moved out of the night to 09 o'clock; badge = pending + scheduled.
    bool schedule(const char* text, int tag, int seconds);
    // Drops the pending reminder of the tag and cancels the system's ones;
    // true when a system reminder was cancelled. Renumbers the rest.
    bool cancel(int tag);
    // Cancels the system's reminders that are due; true when one was.
    bool removeExpired();
    // Hands every pending reminder to the system and empties the list.
    void schedulePending();
    // Marks the system's reminder (same tag and fire time) as shown, keeping
    // the list's order; false when the system holds no such reminder.
    bool markDelivered(const LocalNotification& notification);

    const std::vector<LocalNotification>& pending() const { return m_pending; }
    std::vector<LocalNotification> scheduled();

private:
    LocalNotificationManager();
    NotificationSystem* system();
    void renumber();
    void readPending();
    void writePending() const;

    std::vector<LocalNotification> m_pending;
    NotificationSystem* m_system = nullptr;
    std::unique_ptr<NotificationSystem> m_standIn;
};
