#pragma once

#include "platform/NotificationSystem.h"

#include <string>

// The stand-in system list, kept in "platform/notifications.json" of the
// writable folder so that reminders outlive the process. Showing them on a
// desktop is the shell's business.
class FileNotificationSystem : public NotificationSystem {
public:
    static constexpr const char* kStateFile = "notifications.json";

    std::vector<LocalNotification> scheduled() override;
    void schedule(const LocalNotification& notification) override;
    void cancel(const LocalNotification& notification) override;
    void cancelAll() override;

private:
    void store(const std::vector<LocalNotification>& list);
};
