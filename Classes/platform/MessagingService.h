#pragma once

#include <string>

// The messaging service's library: registration and the addresses by which
// it returns to the game.
class MessagingService {
public:
    virtual ~MessagingService() = default;

    virtual void registerApp(const std::string& appId) = 0;
    // True when the address was the library's and it handled it.
    virtual bool handleOpenURL(const std::string& url) = 0;
};
