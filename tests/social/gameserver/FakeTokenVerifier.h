#pragma once

#include "TokenVerifier.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>

// Stands in for the microblog network: knows which access token is whose.
class FakeTokenVerifier : public TokenVerifier {
public:
    void grant(const std::string& uid, const std::string& accessToken);
    void setUnavailable(bool unavailable);
    int calls() const;
    // While held, every check waits inside the server until released.
    void holdChecks();
    void releaseChecks();
    // Waits (at most 10 s) until `count` checks are held; false when they are not.
    bool awaitHeldChecks(int count);

    Result verify(const std::string& uid, const std::string& accessToken) override;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_holding = false;
    int m_held = 0;
    std::map<std::string, std::string> m_ownerByToken;
    bool m_unavailable = false;
    int m_calls = 0;
};
