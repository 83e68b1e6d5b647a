#pragma once

#include <cstdint>
#include <string>

// One login of the player to the microblog network: the user and the access
// token, under a number no other session of the process shares. A login, a
// refusal of the token and a logout each start a new session. Every request
// carries the number of the session it was made for; its answer changes
// nothing once that session has ended.
struct WeiboSession {
    uint64_t id = 0;
    std::string uid;
    std::string token;

    // A new session (empty texts: nobody logged in).
    static WeiboSession start(const std::string& uid, const std::string& token);

    bool hasToken() const { return !uid.empty() && !token.empty(); }
};
