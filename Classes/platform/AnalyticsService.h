#pragma once

#include <string>

// The usage-analytics service with its online configuration values. Main
// thread only.
class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;

    // The installed service (the local stand-in unless replaced).
    static AnalyticsService* shared();
    // Installs a replacement (not owned); null restores the stand-in.
    static void setShared(AnalyticsService* service);

    virtual void start(const std::string& appKey, int reportPolicy, const std::string& channel) = 0;
    virtual void checkUpdate() = 0;
    // Fetches the online values again; the answer comes later.
    virtual void updateOnlineConfig() = 0;
    // One event; an empty label sends the event without one.
    virtual void event(const std::string& name, const std::string& label) = 0;
    // False when the key has no value.
    virtual bool onlineValue(const std::string& key, std::string& text) const = 0;
};
