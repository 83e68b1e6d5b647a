#pragma once

#include "platform/MessagingService.h"

#include <vector>

// The stand-in messaging library: it takes the addresses whose scheme is
// the registered application id and records them.
class LocalMessagingService : public MessagingService {
public:
    void registerApp(const std::string& appId) override;
    bool handleOpenURL(const std::string& url) override;

    const std::string& appId() const { return m_appId; }
    const std::vector<std::string>& handled() const { return m_handled; }

private:
    std::string m_appId;
    std::vector<std::string> m_handled;
};
