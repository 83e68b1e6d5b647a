#pragma once

#include <string>

// The second network's login result: the text after "access_token=" in the
// page's final address, "T&expires_in=N&openid=O&openkey=K&…&nick=N".
struct TencentFragment {
    std::string accessToken;
    int expiresIn = 0;
    std::string openId;
    // Percent-decoded.
    std::string nick;

    // False when a marker ("expires_in=", "openid=", "openkey=", "nick=")
    // is missing or out of order, or the token or open id is empty. Never
    // reads outside the text.
    static bool parse(const std::string& text, TencentFragment& out);
};
