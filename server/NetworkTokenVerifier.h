#pragma once

#include "TokenVerifier.h"

#include <string>

// Verifies access tokens with the microblog network's token-info call:
// POST <api base>/oauth2/get_token_info with "access_token", answered by a JSON
// object whose "uid" names the token's owner and "expire_in" its remaining life.
class NetworkTokenVerifier : public TokenVerifier {
public:
    // apiBase: scheme, host, optional port and optional path, with or without
    // a trailing slash, e.g. "https://api.example.com" or "http://127.0.0.1:8090/net/".
    explicit NetworkTokenVerifier(const std::string& apiBase);

    // Splits an API base into "scheme://host[:port]" and a path without a
    // trailing slash; false when it is not an http or https address.
    static bool splitBase(const std::string& apiBase, std::string& origin, std::string& path);

    Result verify(const std::string& uid, const std::string& accessToken) override;

private:
    std::string m_origin;
    std::string m_path;
};
