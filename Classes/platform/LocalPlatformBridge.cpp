#include "platform/LocalPlatformBridge.h"

#include "platform/HttpDownload.h"
#include "platform/MyAdModel.h"
#include "platform/UrlText.h"

#include "platform/KSLog.h"

#include <cstdio>
#include <fstream>

using kestrel::KSLog;

namespace {

// Values outside the four placements are named "unknown".
const char* placementName(PlatformBridge::AdPlacement placement)
{
    switch (placement) {
    case PlatformBridge::kAdMainMenu:
        return "main menu";
    case PlatformBridge::kAdMap:
        return "map";
    case PlatformBridge::kAdMapLeft:
        return "map left";
    case PlatformBridge::kAdMapRight:
        return "map right";
    }
    return "unknown";
}

} // namespace

// Records ad requests and opened addresses, and checks that addresses are web addresses before
// downloading or opening them. Refusals and accepted pages log only the scheme and host.
void LocalPlatformBridge::showInterstitial(AdPlacement placement)
{
    m_adRequests.push_back(placement);
    KSLog("interstitial requested: %s", placementName(placement));
    // The request is recorded and logged before MyAdModel handles it.
    MyAdModel::getModel()->showAd(placement);
}

void LocalPlatformBridge::download(const std::string& url, const std::string& path)
{
    // A download needs a web address and a non-empty target path. Otherwise the call does nothing
    // beyond logging.
    if (!isWebAddress(url) || path.empty()) {
        KSLog("download refused: %s", UrlText::schemeAndHost(url).c_str());
        return;
    }
    HttpDownload::download(url.c_str(), path.c_str());
}

void LocalPlatformBridge::openUrl(const std::string& url)
{
    // An empty address is ignored without a log line.
    if (url.empty())
        return;
    if (!isWebAddress(url)) {
        KSLog("web page refused: %s", UrlText::schemeAndHost(url).c_str());
        return;
    }
    m_openedUrls.push_back(url);
    KSLog("web page: %s", UrlText::schemeAndHost(url).c_str());
    // With no opener set, the address is only recorded.
    if (m_opener)
        m_opener(url);
}

