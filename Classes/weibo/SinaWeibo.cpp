/*
 * Client of the first network: it gets an authorization code from the web page, trades it for a
 * token, confirms the token with a profile request, then saves the account and posts, follows and
 * searches with the held token. The held uid, token, nickname and lifetime come from the login
 * store and are dropped once the store has logged out since they were taken. Answers to token and
 * profile requests are ignored once the store's login generation no longer stands for the one
 * taken at sending.
 */
#include "weibo/SinaWeibo.h"

#include "weibo/AppUserDefaults.h"
#include "weibo/CookieStore.h"
#include "weibo/HttpRequestQueue.h"
#include "weibo/JsonText.h"
#include "weibo/LoginGeneration.h"
#include "weibo/SecretRedaction.h"
#include "weibo/SinaLoginStore.h"
#include "weibo/TextNumber.h"
#include "weibo/UrlEscape.h"
#include "weibo/WeiboErrorTable.h"

#include "platform/BridgeFunctions.h"
#include "platform/KSLog.h"

#include <cstdlib>

using kestrel::KSLog;

namespace {

bool contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

// A JSON member as text: strings as they are, integers in decimal.
std::string textOf(const Json::Value& value)
{
    if (value.isString())
        return value.asString();
    if (value.isIntegral())
        return std::to_string(value.asLargestInt());
    return std::string();
}

// Integers are clamped to 0..INT32_MAX, so 157679999 stays and -5 becomes 0; strings go through
// textToInt, and anything else gives 0.
int integerOf(const Json::Value& value)
{
    if (value.isIntegral()) {
        const auto number = value.asLargestInt();
        return number > INT32_MAX ? INT32_MAX : number < 0 ? 0 : static_cast<int>(number);
    }
    if (value.isString())
        return textToInt(value.asString());
    return 0;
}

// Logs the body of a finished answer, else its error, with token and secret values redacted.
void logAnswer(const char* what, const HttpAnswer& answer)
{
    KSLog("first network %s: status %d %s", what, answer.status,
          SecretRedaction::redact(answer.finished ? answer.body : answer.error).c_str());
}

} // namespace

// A null store means the shared one; m_loginView is built from m_config, so m_config must be
// initialised first.
SinaWeibo::SinaWeibo(SinaLoginStore* store)
    : m_config(WeiboConfig::fromSettings()), m_store(store ? store : SinaLoginStore::shared()),
      m_loginView(std::make_unique<SinaLoginView>(m_config)), m_queue(std::make_unique<HttpRequestQueue>())
{
    readLoginData();
}

SinaWeibo::~SinaWeibo()
{
    // Detached so the view never calls back into a client being destroyed.
    m_loginView->setDelegate(nullptr);
}

// True when the store logged out after the generation recorded at the last hold.
bool SinaWeibo::loggedOutSince() const
{
    return m_store->generation().loggedOutSince(m_heldSince);
}

void SinaWeibo::holdFromNow()
{
    // Forgets the held account after a logout, because readLoginData only overwrites fields with
    // non-empty store values and would otherwise keep the old ones.
    if (loggedOutSince()) {
        m_uid.clear();
        m_accessToken.clear();
        m_nick.clear();
        m_expiresIn = 0;
        m_authCode.clear();
    }
    m_heldSince = m_store->generation().current();
}

void SinaWeibo::readLoginData()
{
    holdFromNow();
    const std::string uid = m_store->uid();
    if (!uid.empty())
        m_uid = uid;
    const std::string token = m_store->accessToken();
    if (!token.empty())
        m_accessToken = token;
    // Nickname order: the store's, else the one saved here when it was saved for this uid, else
    // none.
    const std::string nick = m_store->nickName();
    const AppUserDefaults* defaults = AppUserDefaults::shared();
    if (!nick.empty())
        m_nick = nick;
    else if (!m_uid.empty() && defaults->getString(kNickUidDefault) == m_uid)
        m_nick = defaults->getString(kNickDefault);
    else
        // The name saved here is another account's: this one has none yet.
        m_nick.clear();
    const std::string expires = m_store->expires();
    if (!expires.empty())
        m_expiresIn = textToInt(expires);
}

void SinaWeibo::saveLoginData()
{
    // The nickname is saved with its uid so readLoginData can tell whose it is.
    AppUserDefaults::shared()->setString(kNickDefault, m_nick);
    AppUserDefaults::shared()->setString(kNickUidDefault, m_uid);
    AppUserDefaults::shared()->synchronize();
    // The lifetime goes to the store as decimal text, so 157679999 becomes "157679999".
    m_store->onLoginSuccess(m_uid, m_accessToken, std::to_string(m_expiresIn));
}

void SinaWeibo::deleteLoginData()
{
    holdFromNow();
    m_uid.clear();
    m_accessToken.clear();
    m_nick.clear();
    AppUserDefaults* defaults = AppUserDefaults::shared();
    // Also removes the token and lifetime keys, which saveLoginData does not write; m_expiresIn is
    // left as it is.
    for (const char* key : {kNickUidDefault, "SINA_Acctoken", kNickDefault, "SINA_Expiresin"})
        defaults->remove(key);
    defaults->synchronize();
}

bool SinaWeibo::IsLogin() const
{
    // All four must hold, so a lifetime of 0 or a missing nickname makes this false.
    return !uid().empty() && !nick().empty() && hasToken() && expiresIn() > 0;
}

void SinaWeibo::Login()
{
    // When already logged in and no change was asked for, success is reported at once without
    // showing the page.
    if (IsLogin() && !m_isChange) {
        if (m_delegate)
            m_delegate->sinaDidLogin(*this);
        return;
    }
    // Cookies are wiped so the page starts without an earlier web session.
    CookieStore::shared()->deleteAll();
    m_loginView->setDelegate(this);
    m_loginView->show();
}

void SinaWeibo::didReceiveAuthorizeCode(const std::string& code)
{
    if (code.empty()) {
        loginFailed();
        return;
    }
    m_authCode = code;
    // Cross-platform mode hands the code to the bridge instead of trading it here.
    if (m_useCrossPlatform) {
        onSinaAuthorizeCode(code.c_str());
        return;
    }
    GetAccessToken();
}

void SinaWeibo::loginFailed()
{
    if (m_delegate)
        m_delegate->sinaLoginFail(*this);
}

HttpRequest SinaWeibo::get(const std::string& url) const
{
    HttpRequest request;
    request.url = url;
    // Only GET requests built here get timeout retries; the POSTs below keep the request's
    // defaults.
    request.timeoutRetries = kGetRetries;
    request.timeoutMs = m_config.timeoutMs;
    return request;
}

HttpRequest SinaWeibo::tokenRequest(const WeiboConfig& config, const std::string& code)
{
    HttpRequest request;
    request.method = HttpRequest::kPost;
    request.url = config.tokenUrl;
    request.timeoutMs = config.timeoutMs;
    // Authorization-code grant fields; the code and the secret reach the log only in redacted
    // form.
    request.fields = {{"client_id", config.appKey},
                      {"client_secret", config.appSecret},
                      {"grant_type", "authorization_code"},
                      {"code", code},
                      {"redirect_uri", config.redirect}};
    return request;
}

void SinaWeibo::GetAccessToken()
{
    // A login or logout while the code is traded is the player's later choice.
    const uint64_t generation = m_store->generation().current();
    // The answer is dropped when the store's generation no longer stands for the one taken at
    // sending.
    m_queue->send(tokenRequest(m_config, m_authCode), [this, generation](const HttpAnswer& answer) {
        logAnswer("token", answer);
        if (!m_store->generation().stands(generation))
            return;
        Json::Value reply;
        // Fails on a network error, an unparsable or non-object body, or a missing token.
        if (!answer.finished || !JsonText::parse(answer.body, reply) || !reply.isObject() ||
            textOf(reply["access_token"]).empty()) {
            loginFailed();
            return;
        }
        // Nothing is held yet: the token is kept only after the profile request confirms it.
        requestProfile(textOf(reply["uid"]), textOf(reply["access_token"]), integerOf(reply["expires_in"]));
    });
}

void SinaWeibo::GetUserInfo()
{
    // Re-checks the held account; on success it is saved again and sinaDidLogin is called.
    requestProfile(uid(), accessToken(), expiresIn());
}

void SinaWeibo::requestProfile(const std::string& uid, const std::string& token, int expiresIn)
{
    const std::string url = m_config.apiBase + "users/show.json?source=" + UrlEscape::encode(m_config.appKey) +
                            "&access_token=" + UrlEscape::encode(token) + "&uid=" + UrlEscape::encode(uid);
    const uint64_t generation = m_store->generation().current();
    m_queue->send(get(url), [this, generation, uid, token, expiresIn](const HttpAnswer& answer) {
        logAnswer("profile", answer);
        if (!m_store->generation().stands(generation))
            return;
        Json::Value reply;
        if (!answer.finished || !JsonText::parse(answer.body, reply) || !reply.isObject() ||
            textOf(reply["screen_name"]).empty()) {
            loginFailed();
            return;
        }
        // Records the current generation before replacing all four fields, then saves them to the
        // defaults and the store.
        holdFromNow();
        m_uid = uid;
        m_accessToken = token;
        m_expiresIn = expiresIn;
        m_nick = textOf(reply["screen_name"]);
        saveLoginData();
        if (m_delegate)
            m_delegate->sinaDidLogin(*this);
    });
}

int SinaWeibo::requestsUnderWay() const
{
    return m_queue->pending();
}

void SinaWeibo::takeErrorCode(const std::string& text)
{
    // Cleared first, so a failure without a readable code leaves it empty; network failures pass
    // "".
    m_errorCode.clear();
    Json::Value reply;
    if (contains(text, "error_code") && JsonText::parse(text, reply) && reply.isObject())
        m_errorCode = textOf(reply["error_code"]);
}

void SinaWeibo::Upload(const std::string& status, const std::string& latitude, const std::string& longitude,
                       const std::string& imagePath)
{
    HttpRequest request;
    request.method = HttpRequest::kPost;
    request.multipart = true;
    request.url = m_config.apiBase + "statuses/upload.json";
    request.timeoutMs = m_config.timeoutMs;
    request.fields = {{"source", m_config.appKey},
                      {"access_token", accessToken()},
                      {"status", status},
                      {"lat", latitude},
                      {"long", longitude}};
    request.files = {{"pic", imagePath}};
    m_queue->send(request, [this](const HttpAnswer& answer) {
        logAnswer("upload", answer);
        // A body containing "created_at" counts as a posted status.
        if (answer.finished && contains(answer.body, "created_at")) {
            if (m_delegate)
                m_delegate->sinaDidUpload(*this);
            return;
        }
        takeErrorCode(answer.finished ? answer.body : std::string());
        if (m_delegate)
            m_delegate->sinaUploadFail(*this);
    });
}

void SinaWeibo::Follow(const std::string& screenName)
{
    HttpRequest request;
    request.method = HttpRequest::kPost;
    request.url = m_config.apiBase + "friendships/create.json";
    request.timeoutMs = m_config.timeoutMs;
    request.fields = {{"source", m_config.appKey}, {"access_token", accessToken()}, {"screen_name", screenName}};
    m_queue->send(request, [this](const HttpAnswer& answer) {
        logAnswer("follow", answer);
        // Success is any finished body containing "id"; no error code is kept for follows.
        const bool done = answer.finished && contains(answer.body, "id");
        if (!m_delegate)
            return;
        if (done)
            m_delegate->sinaDidFollow(*this);
        else
            m_delegate->sinaFollowFail(*this);
    });
}

void SinaWeibo::SearchUsers(const std::string& keyword)
{
    const std::string url = m_config.apiBase + "search/suggestions/at_users.json?source=" +
                            UrlEscape::encode(m_config.appKey) + "&access_token=" + UrlEscape::encode(accessToken()) +
                            "&type=0&q=" + UrlEscape::encode(keyword);
    m_queue->send(get(url), [this, keyword](const HttpAnswer& answer) {
        logAnswer("search", answer);
        // A body with "uid" that does not parse as a JSON array fails without touching the last
        // error code.
        if (answer.finished && contains(answer.body, "uid")) {
            Json::Value users;
            if (JsonText::parse(answer.body, users) && users.isArray()) {
                if (m_delegate)
                    m_delegate->sinaDidSearch(*this, users, keyword);
                return;
            }
        } else {
            takeErrorCode(answer.finished ? answer.body : std::string());
        }
        if (m_delegate)
            m_delegate->sinaSearchFail(*this, keyword);
    });
}

std::string SinaWeibo::GetErrorInfo()
{
    const WeiboErrorTable::Column column = WeiboErrorTable::columnFor(AppUserDefaults::shared()->preferredLanguage());
    // Set for codes that are numerically at least 20112: "21327" gives true, while "10006" or ""
    // gives false.
    m_isReLogin = !m_errorCode.empty() && textToInt(m_errorCode) >= 20112;
    return WeiboErrorTable::lookup(WeiboErrorTable::kFirstNetwork, WeiboErrorTable::kFirstNetworkRows, m_errorCode,
                                   column);
}
