#pragma once

#include "platform/PlatformBridge.h"

#include <functional>
#include <string>
#include <vector>

// The stand-in bridge: ad requests and opened addresses are logged and kept
// (the shell may add a real opener); downloads go through the engine's HTTP
// client and replace the target file only on a 2xx answer with a body
// (HttpDownload).
class LocalPlatformBridge : public PlatformBridge {
public:
    using Opener = std::function<void(const std::string& url)>;

    void showInterstitial(AdPlacement placement) override;
    void download(const std::string& url, const std::string& path) override;
    void openUrl(const std::string& url) override;

    // Called with every accepted address (e.g. a desktop opener).
    void setOpener(Opener opener) { m_opener = std::move(opener); }
    const std::vector<AdPlacement>& adRequests() const { return m_adRequests; }
    const std::vector<std::string>& openedUrls() const { return m_openedUrls; }

private:
    std::vector<AdPlacement> m_adRequests;
    std::vector<std::string> m_openedUrls;
    Opener m_opener;
};
