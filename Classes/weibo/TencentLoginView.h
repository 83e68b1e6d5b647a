#pragma once

#include "weibo/WebLoginView.h"
#include "weibo/WeiboConfig.h"

// Receives the second network's login page result.
class TencentLoginViewDelegate {
public:
    virtual ~TencentLoginViewDelegate() = default;
    // The fragment's text after "access_token=".
    virtual void didReceiveAccessToken(const std::string& text) = 0;
};

// The second network's login page (implicit grant): an address under the
// redirect address whose fragment carries "access_token=" closes it and
// hands over the rest of the fragment. A failed load shows its reason.
class TencentLoginView : public WebLoginView {
public:
    explicit TencentLoginView(const WeiboConfig& config);

    void setDelegate(TencentLoginViewDelegate* delegate) { m_delegate = delegate; }

protected:
    std::string pageUrl() const override;
    void watch(const std::string& url) override;
    void loadFailed(const std::string& error) override;
    bool widensOnTallPhones() const override { return false; }

private:
    WeiboConfig m_config;
    TencentLoginViewDelegate* m_delegate = nullptr;
};
