#pragma once

#include "weibo/SinaLoginView.h"
#include "weibo/WeiboConfig.h"

#include <json/value.h>

#include <cstdint>
#include <memory>
#include <string>

class HttpRequestQueue;
class SinaLoginStore;
class SinaWeibo;

// Results of the first network's client; each is optional. Searches carry
// the keyword they were made for.
class SinaDelegate {
public:
    virtual ~SinaDelegate() = default;
    virtual void sinaDidLogin(SinaWeibo&) {}
    virtual void sinaLoginFail(SinaWeibo&) {}
    virtual void sinaDidUpload(SinaWeibo&) {}
    virtual void sinaUploadFail(SinaWeibo&) {}
    virtual void sinaDidFollow(SinaWeibo&) {}
    virtual void sinaFollowFail(SinaWeibo&) {}
    virtual void sinaDidSearch(SinaWeibo&, const Json::Value& /*users*/, const std::string& /*keyword*/) {}
    virtual void sinaSearchFail(SinaWeibo&, const std::string& /*keyword*/) {}
};

// The first network's client without the network's program: the web login
// (authorization code, then token, then the screen name), the login kept in
// the microblog centre, and the calls of the compose screen and the friend
// picker. Answers arrive on the main thread; a client may be destroyed from
// its delegate's callbacks. Tokens, codes and the secret are never logged.
//
// The store's login generation decides what still counts: the answers of
// this client's login under way act only while no login or logout came
// since the login began; the login the client holds is dropped once the
// player logs out (another account's login leaves it as it is).
class SinaWeibo : public SinaLoginViewDelegate {
public:
    static constexpr const char* kNickDefault = "SINA_Nick";
    // The user id whose name "SINA_Nick" is: the name is shown for that account only.
    static constexpr const char* kNickUidDefault = "SINA_UID";
    static constexpr int kGetRetries = 2;

    // Null store: the shared one.
    explicit SinaWeibo(SinaLoginStore* store = nullptr);
    ~SinaWeibo() override;

    void setDelegate(SinaDelegate* delegate) { m_delegate = delegate; }
    void setUseCrossPlatform(bool on) { m_useCrossPlatform = on; }

    void readLoginData();
    void ReadUserInfo() { readLoginData(); }
    void saveLoginData();
    void deleteLoginData();
    void LogOut() { deleteLoginData(); }
    bool IsLogin() const;
    bool IsNeedRelogin() const { return m_isReLogin; }
    void SetChange(bool change) { m_isChange = change; }
    void Login();
    void didReceiveAuthorizeCode(const std::string& code) override;
    void GetAccessToken();
    // The token request that trades an authorisation code of the network for a token.
    static HttpRequest tokenRequest(const WeiboConfig& config, const std::string& code);
    void GetUserInfo();
    void Upload(const std::string& status, const std::string& latitude, const std::string& longitude,
                const std::string& imagePath);
    void Follow(const std::string& screenName);
    void SearchUsers(const std::string& keyword);
    // The text of the last error code in the player's language, "" when the
    // table has none; sets whether a new login is needed.
    std::string GetErrorInfo();

    std::string uid() const { return loggedOutSince() ? std::string() : m_uid; }
    std::string nick() const { return loggedOutSince() ? std::string() : m_nick; }
    int expiresIn() const { return loggedOutSince() ? 0 : m_expiresIn; }
    const std::string& errorCode() const { return m_errorCode; }
    bool hasToken() const { return !accessToken().empty(); }
    // Requests sent and not yet answered.
    int requestsUnderWay() const;
    SinaLoginView& loginView() { return *m_loginView; }
    const WeiboConfig& config() const { return m_config; }

private:
    HttpRequest get(const std::string& url) const;
    // Asks for the screen name of a login; the login is held only once the
    // name has come, so one that ends before leaves the client as it was.
    void requestProfile(const std::string& uid, const std::string& token, int expiresIn);
    void loginFailed();
    void takeErrorCode(const std::string& text);
    // The player logged out after this client took the login it holds.
    bool loggedOutSince() const;
    std::string accessToken() const { return loggedOutSince() ? std::string() : m_accessToken; }
    // The login about to be written is taken now; one left by a logout goes first.
    void holdFromNow();

    WeiboConfig m_config;
    SinaLoginStore* m_store;
    SinaDelegate* m_delegate = nullptr;
    std::string m_uid;
    std::string m_accessToken;
    std::string m_nick;
    int m_expiresIn = 0;
    std::string m_authCode;
    std::string m_errorCode;
    bool m_isReLogin = false;
    bool m_isChange = false;
    bool m_useCrossPlatform = false;
    // The login generation when the login held here was taken.
    uint64_t m_heldSince = 0;
    std::unique_ptr<SinaLoginView> m_loginView;
    std::unique_ptr<HttpRequestQueue> m_queue;
};
