#pragma once

#include "TokenVerifier.h"

#include <string>

// Verifies access tokens with the microblog network's token-info call:
// POST <api base>/oauth2/get_token_info with "access_token", answered by a JSON
// object whose "uid" names the token's owner and "expire_in" its remaining life.
class NetworkTokenVerifier : public TokenVerifier {
public:
    // apiBase: scheme, host and optional port, e.g. "https://api.example.com".
    explicit NetworkTokenVerifier(std::string apiBase);

    Result verify(const std::string& uid, const std::string& accessToken) override;

private:
    std::string m_apiBase;
};
