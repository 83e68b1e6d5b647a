#pragma once

#include "platform/AnalyticsService.h"

#include <cstddef>
#include <string>

// The stand-in analytics service. Events are appended as JSON lines to
// "platform/analytics.jsonl" of the writable folder (moved to
// "analytics.jsonl.1" past 1 MiB). Online values are those of OnlineConfig
// (the shipped defaults under the cache of the last fetch, readable before
// start); a fetch reads the setting "analytics.onlineConfigUrl" when it is
// an https address, else the shipped "online_config.json", in a task of the
// platform queue, and a JSON object answer replaces the values and the
// cache. The application key is never logged.
class LocalAnalyticsService : public AnalyticsService {
public:
    static constexpr const char* kEventsFile = "analytics.jsonl";
    static constexpr size_t kMaxEventsFile = 1024 * 1024;
    static constexpr const char* kSourceSetting = "analytics.onlineConfigUrl";

    void start(const std::string& appKey, int reportPolicy, const std::string& channel) override;
    void checkUpdate() override;
    void updateOnlineConfig() override;
    void event(const std::string& name, const std::string& label) override;
    bool onlineValue(const std::string& key, std::string& text) const override;

    // The answer of a fetch; false (values kept) when it is not a JSON object
    // within the size cap.
    static bool takeOnlineConfig(const std::string& text);

    bool isStarted() const { return m_started; }

private:
    bool m_started = false;
};
