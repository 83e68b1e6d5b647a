/*
 * Returns the installed bridge or a function-local LocalPlatformBridge, so shared() never gives
 * null; isWebAddress checks an address's scheme and then its host.
 */
#include "platform/PlatformBridge.h"

#include "platform/LocalPlatformBridge.h"
#include "platform/UrlText.h"


namespace {
PlatformBridge* g_installed = nullptr;
}

PlatformBridge* PlatformBridge::shared()
{
    if (g_installed)
        return g_installed;
    static LocalPlatformBridge standIn;
    return &standIn;
}

void PlatformBridge::setShared(PlatformBridge* bridge)
{
    g_installed = bridge;
}

bool PlatformBridge::isWebAddress(const std::string& url)
{
    const std::string scheme = UrlText::scheme(url);
    if (scheme != "http" && scheme != "https")
        return false;
    const size_t colon = url.find("://");
    const size_t host = colon + 3;
    return host < url.size() && url[host] != '/' && url[host] != '?' && url[host] != '#';
}
