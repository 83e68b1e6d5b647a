/*
 * Declares the second network's client and its optional result callbacks. The client owns its
 * login view and request queue and acts as the view's delegate once a login is asked for. Every
 * result goes to the single TencentDelegate the caller sets. The four user-default keys are named
 * here so that saving, reading and deleting all use the same ones.
 */
#pragma once

#include "weibo/TencentLoginView.h"
#include "weibo/WeiboConfig.h"

#include <json/value.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

class HttpRequestQueue;
struct HttpRequest;
class TencentWeibo;

// Results of the second network's client; each is optional.
class TencentDelegate {
public:
    virtual ~TencentDelegate() = default;
    virtual void tencentDidLogin(TencentWeibo&) {}
    virtual void tencentLoginFail(TencentWeibo&) {}
    virtual void tencentDidUpload(TencentWeibo&) {}
    virtual void tencentUploadFail(TencentWeibo&) {}
    virtual void tencentDidFollow(TencentWeibo&) {}
    virtual void tencentFollowFail(TencentWeibo&) {}
    virtual void tencentDidSearch(TencentWeibo&, const Json::Value& /*users*/, const std::string& /*keyword*/) {}
    virtual void tencentSearchFail(TencentWeibo&, const std::string& /*keyword*/) {}
};

// The second network's client: the web login (implicit grant, the token
// comes with the page's last address), the login kept in the user defaults,
// and the calls of the compose screen and the friend picker. Answers arrive
// on the main thread.
class TencentWeibo : public TencentLoginViewDelegate {
public:
    static constexpr const char* kTokenDefault = "Tencent_Acctoken";
    static constexpr const char* kNickDefault = "Tencent_Nick";
    static constexpr const char* kOpenIdDefault = "Tencent_OpenID";
    static constexpr const char* kExpiresDefault = "Tencent_Expiresin";
    // Timeout resends given to the search request.
    static constexpr int kGetRetries = 2;

    TencentWeibo();
    ~TencentWeibo() override;

    // Not owned. Answers call it whenever it is non-null, so it must be cleared or outlive the
    // requests under way.
    void setDelegate(TencentDelegate* delegate) { m_delegate = delegate; }

    void readLoginData();
    void ReadUserInfo() { readLoginData(); }
    void saveLoginData();
    void deleteLoginData();
    void LogOut() { deleteLoginData(); }
    bool IsLogin() const;
    // Set only by GetErrorInfo, from the last error code.
    bool IsNeedRelogin() const { return m_isReLogin; }
    // True makes Login show the page even when a login is kept; it stays set until changed.
    void SetChange(bool change) { m_isChange = change; }
    void Login();
    // Called by the login view with the fragment text. It parses the text, keeps and saves the
    // login, then tells the delegate.
    void didReceiveAccessToken(const std::string& text) override;
    void Upload(const std::string& status, const std::string& latitude, const std::string& longitude,
                const std::string& imagePath);
    void Follow(const std::string& name);
    void SearchUsers(const std::string& keyword);
    std::string GetErrorInfo();

    // These return the fields as they stand, also when IsLogin is false.
    const std::string& openId() const { return m_openId; }
    const std::string& nick() const { return m_nick; }
    int expiresIn() const { return m_expiresIn; }
    const std::string& errorCode() const { return m_errorCode; }
    // The token itself is not exposed; this only tells whether one is held.
    bool hasToken() const { return !m_accessToken.empty(); }
    TencentLoginView& loginView() { return *m_loginView; }

private:
    std::vector<std::pair<std::string, std::string>> baseFields(bool post) const;
    void handleSearch(const std::string& text, const std::string& keyword);
    bool keepErrorCode(const std::string& text, Json::Value& reply);

    WeiboConfig m_config;
    TencentDelegate* m_delegate = nullptr;
    std::string m_openId;
    std::string m_accessToken;
    std::string m_nick;
    int m_expiresIn = 0;
    // Written by upload answers and by answers containing "errcode"; only the upload answer clears
    // it first.
    std::string m_errorCode;
    bool m_isReLogin = false;
    bool m_isChange = false;
    // Created in the constructor and never reset, so loginView() can dereference it.
    std::unique_ptr<TencentLoginView> m_loginView;
    std::unique_ptr<HttpRequestQueue> m_queue;
};
