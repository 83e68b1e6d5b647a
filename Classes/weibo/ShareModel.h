#pragma once

#include "weibo/ComposeScreen.h"
#include "weibo/SinaWeibo.h"
#include "weibo/TencentWeibo.h"

#include <memory>
#include <string>

// The share through the game's own web login and compose screen: logs in
// with the client of the network, then shows the compose screen with the
// screenshot and the kept text. One per process; tests may make their own.
class ShareModel : public SinaDelegate, public TencentDelegate, public ComposeScreenDelegate {
public:
    static ShareModel* getModel();
    // Drops the shared model (tests).
    static void purge();

    ShareModel();
    ~ShareModel() override;

    void setText(const std::string& text) { m_text = text; }
    const std::string& text() const { return m_text; }
    void showSina();
    void showTencent();

    // The compose screen of the last share, or null.
    ComposeScreen* composeScreen() { return m_compose.get(); }
    SinaWeibo& sina() { return *m_sina; }
    TencentWeibo& tencent() { return *m_tencent; }
    // "<writable>/game.jpg".
    static std::string picturePath();

    void sinaDidLogin(SinaWeibo&) override { showCompose(0); }
    void sinaLoginFail(SinaWeibo&) override { loginFailed(); }
    void tencentDidLogin(TencentWeibo&) override { showCompose(1); }
    void tencentLoginFail(TencentWeibo&) override { loginFailed(); }

private:
    void showCompose(int type);
    void loginFailed();

    std::unique_ptr<SinaWeibo> m_sina;
    std::unique_ptr<TencentWeibo> m_tencent;
    std::unique_ptr<ComposeScreen> m_compose;
    std::unique_ptr<ComposeScreen> m_oldCompose;
    std::string m_text;
};
