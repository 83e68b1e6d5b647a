#pragma once

#include <string>

// Asks whether a microblog access token belongs to a user id.
class TokenVerifier {
public:
    enum class Result {
        Verified,
        Refused,      // the network says the token is not this user's, or not valid
        Unavailable,  // no usable answer: the caller may try again later
    };

    virtual ~TokenVerifier() = default;
    virtual Result verify(const std::string& uid, const std::string& accessToken) = 0;
};
