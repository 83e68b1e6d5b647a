#pragma once

#include "weibo/WebLoginView.h"
#include "weibo/WeiboConfig.h"

// Receives the first network's login page result.
class SinaLoginViewDelegate {
public:
    virtual ~SinaLoginViewDelegate() = default;
    virtual void didReceiveAuthorizeCode(const std::string& /*code*/) {}
};

// The first network's login page (authorization-code grant). An address
// with an "error_code" parameter closes it without a result; an address
// under the redirect address closes it and hands over its "code" parameter.
// Codes in other addresses (another site, "qrcode=") are ignored.
class SinaLoginView : public WebLoginView {
public:
    explicit SinaLoginView(const WeiboConfig& config);

    void setDelegate(SinaLoginViewDelegate* delegate) { m_delegate = delegate; }

protected:
    std::string pageUrl() const override;
    void watch(const std::string& url) override;
    // The page did not load (no network): the player is told the login failed.
    void loadFailed(const std::string& error) override;

private:
    WeiboConfig m_config;
    SinaLoginViewDelegate* m_delegate = nullptr;
};
