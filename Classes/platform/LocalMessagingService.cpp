#include "platform/LocalMessagingService.h"

#include "platform/UrlText.h"

#include "platform/KSLog.h"

#include <cctype>

// Accepts an address only when its scheme matches the registered id in lowercase. Accepted
// addresses are kept in order.
void LocalMessagingService::registerApp(const std::string& appId)
{
    m_appId = appId;
}

bool LocalMessagingService::handleOpenURL(const std::string& url)
{
    std::string id;
    for (char c : m_appId)
        id += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // An empty id accepts nothing.
    if (id.empty() || UrlText::scheme(url) != id)
        return false;
    m_handled.push_back(url);
    // Only the scheme and host are logged, not the rest of the address.
    kestrel::KSLog("messaging: %s", UrlText::schemeAndHost(url).c_str());
    return true;
}
