#pragma once

#include "weibo/HttpRequestQueue.h"
#include "weibo/WebView.h"
#include "weibo/WeiboConfig.h"

#include <functional>
#include <string>

// The installed microblog program's side of a login the game asked it for,
// as the stand-in program answers it: it authorises the game's key on the
// network for its own account (the setting "microblog.appAccount", else the
// first account the network offers), trades the code for a token and opens
// "wb<appkey>://response?state=..." in the game with the user id, the token
// and its lifetime, or with status -1 when any step failed. Main thread.
class MicroblogAppLogin : private WebViewDelegate {
public:
    using OpenUrl = std::function<void(const std::string& url)>;

    static constexpr int kFailed = -1;

    // state: the request's state value, carried back in the answer.
    MicroblogAppLogin(const WeiboConfig& config, std::string state, OpenUrl open);
    void start();
    bool finished() const { return m_finished; }

private:
    bool shouldStartLoad(const std::string& url) override;
    void didFinishLoad() override;
    void didFailLoad(const std::string& error) override;
    void exchange(const std::string& code);
    void answer(int status, const std::string& uid = "", const std::string& token = "",
                const std::string& expires = "");

    WeiboConfig m_config;
    std::string m_state;
    OpenUrl m_open;
    WebView m_view;
    HttpRequestQueue m_queue;
    bool m_submitted = false;
    bool m_finished = false;
};
