/*
 * Builds the account settings of two microblog networks from the platform settings, deriving every
 * endpoint address from one host value per network. The first network's host is read and stripped
 * of trailing slashes before any path is appended. The second network falls back to the first
 * network's stripped host. The request time limit is kept only within a fixed range.
 */
#include "weibo/WeiboConfig.h"

#include "platform/PlatformSettings.h"

namespace {

std::string withoutSlash(std::string url)
{
    while (!url.empty() && url.back() == '/')
        url.pop_back();
    return url;
}

} // namespace

WeiboConfig WeiboConfig::fromSettings()
{
    const PlatformSettings* settings = PlatformSettings::shared();
    WeiboConfig config;
    config.apiHost = withoutSlash(settings->getString("microblog.apiBase", "http://127.0.0.1:8090"));
    // Each derived address starts from the already stripped host, so these assignments must follow
    // the one above.
    config.apiBase = config.apiHost + "/2/";
    config.authorizeUrl = config.apiHost + "/oauth2/authorize";
    config.tokenUrl = config.apiHost + "/oauth2/access_token";
    config.appKey = settings->getString("microblog.appKey");
    config.appSecret = settings->getString("microblog.appSecret");
    config.redirect = settings->getString("microblog.redirect", config.apiHost + "/sina2/callback");
    config.followAccount = settings->getString("microblog.followAccount", "Vantorel");
    // With no second host set, the second network uses the first network's stripped host, and that
    // value is stripped again.
    config.secondHost = withoutSlash(settings->getString("microblog.second.apiBase", config.apiHost));
    config.secondAuthorizeUrl = config.secondHost + "/cgi-bin/oauth2/authorize";
    config.secondAppKey = settings->getString("microblog.second.appKey", "801234567");
    config.secondRedirect = settings->getString("microblog.second.redirect", config.secondHost + "/");
    config.secondFollowAccount = settings->getString("microblog.second.followAccount", "vantorel_studio");
    const int64_t timeout = settings->getInteger("microblog.timeoutMs", 20000);
    // Values outside 100 to 120000 fall back to 20000. For example, 50 gives 20000 and 30000 is
    // kept. The range check runs on the 64-bit value before narrowing to long.
    config.timeoutMs = timeout >= 100 && timeout <= 120000 ? static_cast<long>(timeout) : 20000;
    return config;
}
