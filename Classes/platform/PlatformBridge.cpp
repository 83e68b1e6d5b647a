#include "platform/PlatformBridge.h"

#include "platform/LocalPlatformBridge.h"

#include <cctype>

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
    std::string scheme;
    const size_t colon = url.find("://");
    if (colon == std::string::npos)
        return false;
    for (size_t i = 0; i < colon; ++i)
        scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(url[i])));
    if (scheme != "http" && scheme != "https")
        return false;
    const size_t host = colon + 3;
    return host < url.size() && url[host] != '/' && url[host] != '?' && url[host] != '#';
}
