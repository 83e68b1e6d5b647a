#pragma once

#include <string>

// The account values of the two microblog networks, from the settings
// ("microblog.*" for the first network, "microblog.second.*" for the
// second). The first network's key, secret and redirect address are the
// ones its login page, its client and the native driver all use.
struct WeiboConfig {
    // First network.
    std::string apiHost;       // scheme, host and port
    std::string apiBase;       // apiHost + "/2/"
    std::string authorizeUrl;  // apiHost + "/oauth2/authorize"
    std::string tokenUrl;      // apiHost + "/oauth2/access_token"
    std::string appKey;
    std::string appSecret;
    std::string redirect;
    std::string followAccount;
    // Second network.
    std::string secondHost;
    std::string secondAuthorizeUrl;  // secondHost + "/cgi-bin/oauth2/authorize"
    std::string secondAppKey;
    std::string secondRedirect;
    std::string secondFollowAccount;
    // Each request's time limit; GETs are tried twice more after a time-out.
    long timeoutMs = 20000;
    // Seconds before a page's loading note is hidden.
    double sinaPageSeconds = 10.0;
    double tencentPageSeconds = 15.0;

    static WeiboConfig fromSettings();
};
