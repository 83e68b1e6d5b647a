#pragma once

#include <string>

// An answer of the microblog network's sharing library.
struct SharingResponse {
    enum Kind { kSendMessage, kAuthorize, kOther };

    Kind kind = kOther;
    // 0 is success.
    int statusCode = -1;
    std::string userId;
    std::string accessToken;
    // The user info's "expires_in".
    std::string expiresIn;
};

// Receives the sharing library's answers.
class SharingDelegate {
public:
    virtual ~SharingDelegate() = default;
    virtual void didReceiveWeiboResponse(const SharingResponse& response) = 0;
};
