#pragma once

#include "platform/SharingLibrary.h"

#include <map>
#include <vector>

// The stand-in sharing library. An answer comes back as
// "wb<appkey>://response?state=S&status=0&uid=U&access_token=T&expires_in=E":
// it is taken only when S is the state of a request the game issued and not
// yet answered; the kind of the answer is the kind of that request. The
// program counts as installed when the setting "microblog.appInstalled" is
// true; shares sent to it are kept in sentMessages().
class LocalSharingLibrary : public SharingLibrary {
public:
    struct Message {
        std::string text;
        std::string image;
    };

    void registerApp(const std::string& appKey) override { m_appKey = appKey; }
    std::string issueRequest(SharingResponse::Kind kind) override;
    bool handleOpenURL(const std::string& url, SharingDelegate* delegate) override;

    size_t openRequests() const { return m_requests.size(); }

    bool isAppInstalled() const override;
    void setDebugMode(bool on) override { m_debug = on; }
    bool debugMode() const { return m_debug; }
    std::string sendMessage(const std::string& text, const std::string& image) override;
    const std::vector<Message>& sentMessages() const { return m_messages; }
    const std::string& appKey() const { return m_appKey; }

private:
    std::string m_appKey;
    std::map<std::string, SharingResponse::Kind> m_requests;
    unsigned m_serial = 0;
    bool m_debug = false;
    std::vector<Message> m_messages;
};
