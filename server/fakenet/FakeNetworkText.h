#pragma once

#include "FakeNetworkState.h"

#include <json/value.h>

#include <cstdint>
#include <string>
#include <vector>

// Texts the fake network answers with: JSON, the login page, escapes.
class FakeNetworkText {
public:
    // Compact JSON without a trailing newline.
    static std::string json(const Json::Value& value);
    // A page with one login button per user that posts back to `action`.
    static std::string loginPage(const std::string& action, const std::string& clientId,
                                 const std::string& redirect, const std::vector<FakeNetworkState::User>& users);
    static std::string htmlEscape(const std::string& text);
    // The second network's open id of a user.
    static std::string openId(const std::string& uid);
    // "Sat Dec 12 17:30:00 +0800 2026" for a Unix time.
    static std::string createdAt(int64_t seconds);
};
