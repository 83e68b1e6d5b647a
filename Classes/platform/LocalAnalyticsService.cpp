/*
 * Records analytics events and serves online values for the platform layer. start only marks the
 * service as started. Events are appended one compact JSON line at a time to a state file, and the
 * file is renamed aside once it grows past the cap. A fetch runs as a task on the platform queue:
 * it goes to the configured address when that is https, and otherwise reads the file shipped in
 * the resources. A fetched text replaces OnlineConfig's values only through takeOnlineConfig.
 */
#include "platform/LocalAnalyticsService.h"

#include "platform/OnlineConfig.h"
#include "platform/OnlineConfigFetch.h"
#include "platform/PlatformClock.h"
#include "platform/PlatformQueue.h"
#include "platform/PlatformSettings.h"
#include "platform/PlatformStateFile.h"
#include "platform/UrlText.h"

#include "platform/KSLog.h"
#include "support/KSAppFolders.h"
#include "support/KSFileSystem.h"

#include <json/json.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <vector>

using kestrel::KSLog;

void LocalAnalyticsService::start(const std::string& appKey, int reportPolicy, const std::string& channel)
{
    m_started = true;
    // Only whether a key was given is logged, never the key itself.
    KSLog("analytics: started (%s key, policy %d, channel %s)", appKey.empty() ? "no" : "a", reportPolicy,
          channel.c_str());
}

void LocalAnalyticsService::checkUpdate()
{
    KSLog("analytics: no update service");
}

void LocalAnalyticsService::updateOnlineConfig()
{
    const std::string url = PlatformSettings::shared()->getString(kSourceSetting);
    if (UrlText::scheme(url) == "https") {
        PlatformQueue::shared()->post(0.0, [url] {
            if (!OnlineConfigFetch::start(url))
                KSLog("online values: no request made");
        });
        return;
    }
    // Without an https setting, the shipped file is read in the queued task. A missing file, a
    // failed read or a rejected text each leave the current values in place.
    PlatformQueue::shared()->post(0.0, [] {
        const std::string path = kestrel::KSAppFolders::resourceFolder() + OnlineConfig::kFileName;
        std::vector<unsigned char> bytes;
        kestrel::KSFileSystem* files = kestrel::KSFileSystem::shared();
        if (!files->isRegularFile(path) || !files->readFile(path, bytes) ||
            !takeOnlineConfig(std::string(bytes.begin(), bytes.end())))
            KSLog("online values: no shipped values read, keeping the last ones");
    });
}

bool LocalAnalyticsService::takeOnlineConfig(const std::string& text)
{
    // The size cap is checked first, so an oversized text is never parsed.
    return text.size() <= PlatformStateFile::kMaxSize && OnlineConfig::shared()->replaceFromText(text);
}

void LocalAnalyticsService::event(const std::string& name, const std::string& label)
{
    Json::Value line(Json::objectValue);
    // Seconds are floored, so 12.9 is written as 12.
    line["time"] = static_cast<Json::Int64>(std::floor(PlatformClock::shared()->now()));
    line["event"] = name;
    if (!label.empty())
        line["label"] = label;
    Json::StreamWriterBuilder compact;
    // An empty indentation gives one line per event, which keeps the file one JSON value per line.
    compact["indentation"] = "";
    const std::string path = PlatformStateFile::pathFor(kEventsFile);
    {
        std::ifstream size(path, std::ios::binary | std::ios::ate);
        if (size && static_cast<size_t>(size.tellg()) > kMaxEventsFile)
            std::rename(path.c_str(), (path + ".1").c_str());
    }
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << Json::writeString(compact, line) << '\n';
    if (!out)
        KSLog("analytics: cannot append to %s", path.c_str());
}

bool LocalAnalyticsService::onlineValue(const std::string& key, std::string& text) const
{
    return OnlineConfig::shared()->getValue(key, text);
}
