#pragma once

#include "TokenVerifier.h"

#include <map>
#include <mutex>
#include <string>

// Stands in for the microblog network: knows which access token is whose.
class FakeTokenVerifier : public TokenVerifier {
public:
    void grant(const std::string& uid, const std::string& accessToken);
    void setUnavailable(bool unavailable);
    int calls() const;

    Result verify(const std::string& uid, const std::string& accessToken) override;

private:
    mutable std::mutex m_mutex;
    std::map<std::string, std::string> m_ownerByToken;
    bool m_unavailable = false;
    int m_calls = 0;
};
