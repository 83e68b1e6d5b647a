/*
 * Keeps the second network's login in the shared user defaults. It is loaded at construction and
 * rewritten after each successful login, and the token is stored only when enciphered with the
 * settings' 128-bit key. Login either reports a kept login at once or shows the login page, whose
 * fragment is parsed into the fields. Upload, Follow and SearchUsers build requests from the
 * common OAuth fields and send them through the owned queue. Each answer callback judges success
 * from the body and calls the matching delegate method.
 */
#include "weibo/TencentWeibo.h"

#include "weibo/AppUserDefaults.h"
#include "weibo/HttpRequestQueue.h"
#include "weibo/JsonText.h"
#include "weibo/SecretRedaction.h"
#include "weibo/TencentFragment.h"
#include "weibo/TextNumber.h"
#include "weibo/UrlEscape.h"
#include "weibo/WeiboDataFile.h"
#include "weibo/WeiboErrorTable.h"

#include "platform/KSLog.h"
#include "support/KSSettings.h"
#include "support/KSUserDefault.h"

using kestrel::KSLog;

namespace {

bool contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

void logAnswer(const char* what, const HttpAnswer& answer)
{
    // Logs the body when the request finished and the error otherwise, both passed through
    // SecretRedaction first.
    KSLog("second network %s: status %d %s", what, answer.status,
          SecretRedaction::redact(answer.finished ? answer.body : answer.error).c_str());
}

// The key the stored token is enciphered with; null when the settings have none.
const uint32_t* storeKey(uint32_t key[4])
{
    // Fills the caller's four-word buffer and returns it, so the key stays on the caller's stack.
    // Callers test the pointer to choose between enciphering the token and dropping it.
    return kestrel::KSSettings::shared()->getKey128(kestrel::KSUserDefault::kStoreKeySetting, key) ? key : nullptr;
}

std::string codeText(const Json::Value& value)
{
    // An error code may come as a number or a string; both become decimal text. Any other type
    // gives "", which keepErrorCode treats as no code.
    if (value.isIntegral())
        return std::to_string(value.asLargestInt());
    if (value.isString())
        return value.asString();
    return std::string();
}

} // namespace

TencentWeibo::TencentWeibo()
    : m_config(WeiboConfig::fromSettings()), m_loginView(std::make_unique<TencentLoginView>(m_config)),
      m_queue(std::make_unique<HttpRequestQueue>())
{
    // The kept login is loaded at once, so IsLogin is meaningful right after construction.
    readLoginData();
}

TencentWeibo::~TencentWeibo()
{
    // The view holds a raw pointer back to this client. Clearing it first keeps anything the view
    // does while being torn down from reaching this half-destroyed client.
    m_loginView->setDelegate(nullptr);
}

void TencentWeibo::readLoginData()
{
    const AppUserDefaults* defaults = AppUserDefaults::shared();
    m_openId = defaults->getString(kOpenIdDefault);
    uint32_t key[4];
    const uint32_t* cipher = storeKey(key);
    // Without a key the token reads as empty, so IsLogin is false and a new login is needed even
    // though the other fields remain.
    m_accessToken = cipher ? WeiboDataFile::decipherToken(defaults->getString(kTokenDefault), cipher) : std::string();
    m_nick = defaults->getString(kNickDefault);
    m_expiresIn = defaults->getInteger(kExpiresDefault);
}

void TencentWeibo::saveLoginData()
{
    AppUserDefaults* defaults = AppUserDefaults::shared();
    // Never in the clear: without a key the token is not kept.
    uint32_t key[4];
    if (const uint32_t* cipher = storeKey(key))
        defaults->setString(kTokenDefault, WeiboDataFile::encipherToken(m_accessToken, cipher));
    else
        defaults->remove(kTokenDefault);
    defaults->setString(kNickDefault, m_nick);
    defaults->setString(kOpenIdDefault, m_openId);
    defaults->setInteger(kExpiresDefault, m_expiresIn);
    defaults->synchronize();
}

void TencentWeibo::deleteLoginData()
{
    // m_expiresIn is left as it is; with the other fields empty, IsLogin is false anyway.
    m_openId.clear();
    m_accessToken.clear();
    m_nick.clear();
    AppUserDefaults* defaults = AppUserDefaults::shared();
    for (const char* key : {kTokenDefault, kNickDefault, kOpenIdDefault, kExpiresDefault})
        defaults->remove(key);
    defaults->synchronize();
}

bool TencentWeibo::IsLogin() const
{
    // All four fields must be present, and an expiry of 0 (as textToInt gives for a non-number)
    // counts as logged out. The expiry is never compared with a clock.
    return !m_openId.empty() && !m_nick.empty() && !m_accessToken.empty() && m_expiresIn > 0;
}

void TencentWeibo::Login()
{
    // SetChange(true) forces the login page even when a login is kept.
    if (IsLogin() && !m_isChange) {
        if (m_delegate)
            m_delegate->tencentDidLogin(*this);
        return;
    }
    // The delegate is set at each Login, so the view reports to this client only after a login was
    // asked for.
    m_loginView->setDelegate(this);
    m_loginView->show();
}

void TencentWeibo::didReceiveAccessToken(const std::string& text)
{
    TencentFragment fragment;
    // An unreadable fragment leaves the kept login untouched, because fields are copied only after
    // a successful parse.
    if (text.empty() || !TencentFragment::parse(text, fragment)) {
        KSLog("second network: login result unreadable");
        if (m_delegate)
            m_delegate->tencentLoginFail(*this);
        return;
    }
    m_accessToken = fragment.accessToken;
    m_expiresIn = fragment.expiresIn;
    m_openId = fragment.openId;
    m_nick = fragment.nick;
    saveLoginData();
    if (m_delegate)
        m_delegate->tencentDidLogin(*this);
}

// Fields shared by every call. POST calls add "scope"="all" and the search GET leaves it out.
// Token and open id are read when the request is built.
std::vector<std::pair<std::string, std::string>> TencentWeibo::baseFields(bool post) const
{
    std::vector<std::pair<std::string, std::string>> fields = {{"oauth_consumer_key", m_config.secondAppKey},
                                                               {"access_token", m_accessToken},
                                                               {"openid", m_openId},
                                                               {"oauth_version", "2.a"},
                                                               {"format", "json"}};
    if (post)
        fields.emplace_back("scope", "all");
    return fields;
}

bool TencentWeibo::keepErrorCode(const std::string& text, Json::Value& reply)
{
    // The substring test skips parsing for answers that cannot carry a code. When parsing ran,
    // reply holds the parsed object for the caller.
    if (!contains(text, "errcode") || !JsonText::parse(text, reply) || !reply.isObject())
        return false;
    m_errorCode = codeText(reply["errcode"]);
    // A code of "0" still counts as kept, and callers decide what it means: {"errcode":0} returns
    // true with m_errorCode "0".
    return !m_errorCode.empty();
}

void TencentWeibo::Upload(const std::string& status, const std::string& latitude, const std::string& longitude,
                          const std::string& imagePath)
{
    HttpRequest request;
    request.method = HttpRequest::kPost;
    request.multipart = true;
    request.url = m_config.secondHost + "/api/t/add_pic";
    request.timeoutMs = m_config.timeoutMs;
    request.fields = baseFields(true);
    request.fields.emplace_back("latitude", latitude);
    request.fields.emplace_back("longitude", longitude);
    request.fields.emplace_back("content", status);
    request.files = {{"pic", imagePath}};
    m_queue->send(request, [this](const HttpAnswer& answer) {
        logAnswer("upload", answer);
        Json::Value reply;
        // Cleared first, so GetErrorInfo after this upload never reports an earlier call's code.
        // An unfinished answer or a body without errcode leaves it empty.
        m_errorCode.clear();
        const bool coded = answer.finished && keepErrorCode(answer.body, reply);
        // Only an explicit errcode of 0 is success; a finished body without errcode is reported as
        // a failure.
        if (coded && m_errorCode == "0") {
            if (m_delegate)
                m_delegate->tencentDidUpload(*this);
            return;
        }
        if (m_delegate)
            m_delegate->tencentUploadFail(*this);
    });
}

void TencentWeibo::Follow(const std::string& name)
{
    HttpRequest request;
    request.method = HttpRequest::kPost;
    request.url = m_config.secondHost + "/api/friends/add";
    request.timeoutMs = m_config.timeoutMs;
    request.fields = baseFields(true);
    request.fields.emplace_back("name", name);
    m_queue->send(request, [this](const HttpAnswer& answer) {
        logAnswer("follow", answer);
        // Success is judged by the substring "ok" anywhere in the body; no error code is kept for
        // GetErrorInfo.
        const bool done = answer.finished && contains(answer.body, "ok");
        if (!m_delegate)
            return;
        if (done)
            m_delegate->tencentDidFollow(*this);
        else
            m_delegate->tencentFollowFail(*this);
    });
}

void TencentWeibo::SearchUsers(const std::string& keyword)
{
    HttpRequest request;
    // The common fields are encoded by formBody and the keyword by UrlEscape, so a keyword
    // containing '&' or '=' cannot split the query.
    request.url = m_config.secondHost + "/api/friends/match_nick_tips?" + HttpRequestQueue::formBody(baseFields(false)) +
                  "&match=" + UrlEscape::encode(keyword) + "&reqnum=10";
    // Only this request sets timeoutRetries; the POST calls leave it unset.
    request.timeoutRetries = kGetRetries;
    request.timeoutMs = m_config.timeoutMs;
    // The keyword is captured by value, so each answer reports the keyword its own search was made
    // for, even when searches overlap.
    m_queue->send(request, [this, keyword](const HttpAnswer& answer) {
        logAnswer("search", answer);
        if (!answer.finished) {
            if (m_delegate)
                m_delegate->tencentSearchFail(*this, keyword);
            return;
        }
        handleSearch(answer.body, keyword);
    });
}

void TencentWeibo::handleSearch(const std::string& text, const std::string& keyword)
{
    Json::Value reply;
    // In an answer carrying "detailerrinfo", an errcode of 0 ends handling without any callback
    // and a positive one reports failure.
    if (contains(text, "detailerrinfo")) {
        if (keepErrorCode(text, reply)) {
            const int code = textToInt(m_errorCode);
            if (code == 0)
                return;
            if (code > 0) {
                if (m_delegate)
                    m_delegate->tencentSearchFail(*this, keyword);
                return;
            }
        }
        if (m_delegate)
            m_delegate->tencentSearchFail(*this, keyword);
    }
    // Text without "info" ends without a callback. Otherwise only a non-empty data.info array
    // counts as a result; unparsable text, a missing or empty data object, or an empty array is
    // reported as failure.
    if (!contains(text, "info"))
        return;
    if (JsonText::parse(text, reply) && reply.isObject()) {
        const Json::Value& data = reply["data"];
        if (data.isObject() && !data.empty()) {
            const Json::Value& info = data["info"];
            if (info.isArray() && !info.empty()) {
                if (m_delegate)
                    m_delegate->tencentDidSearch(*this, info, keyword);
                return;
            }
        }
    }
    if (m_delegate)
        m_delegate->tencentSearchFail(*this, keyword);
}

std::string TencentWeibo::GetErrorInfo()
{
    const WeiboErrorTable::Column column = WeiboErrorTable::columnFor(AppUserDefaults::shared()->preferredLanguage());
    const int code = textToInt(m_errorCode);
    // Codes 35 to 40 inclusive set the relogin flag: "37" sets it, while "" or "12" clears it.
    m_isReLogin = !m_errorCode.empty() && code >= 35 && code <= 40;
    // The table is looked up by the code's text, in the column chosen from the player's preferred
    // language.
    return WeiboErrorTable::lookup(WeiboErrorTable::kSecondNetwork, WeiboErrorTable::kSecondNetworkRows, m_errorCode,
                                   column);
}
