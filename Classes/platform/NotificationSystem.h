#pragma once

#include "platform/LocalNotification.h"

#include <vector>

// The system's list of scheduled reminders, in its own order.
class NotificationSystem {
public:
    virtual ~NotificationSystem() = default;

    virtual std::vector<LocalNotification> scheduled() = 0;
    virtual void schedule(const LocalNotification& notification) = 0;
    // Cancels every scheduled reminder equal in tag and fire time.
    virtual void cancel(const LocalNotification& notification) = 0;
    virtual void cancelAll() = 0;
};
