#pragma once

#include "platform/SharingLibrary.h"

#include <map>

// The stand-in sharing library. An answer comes back as
// "wb<appkey>://response?state=S&status=0&uid=U&access_token=T&expires_in=E":
// it is taken only when S is the state of a request the game issued and not
// yet answered; the kind of the answer is the kind of that request.
class LocalSharingLibrary : public SharingLibrary {
public:
    void registerApp(const std::string& appKey) override { m_appKey = appKey; }
    std::string issueRequest(SharingResponse::Kind kind) override;
    bool handleOpenURL(const std::string& url, SharingDelegate* delegate) override;

    size_t openRequests() const { return m_requests.size(); }

private:
    std::string m_appKey;
    std::map<std::string, SharingResponse::Kind> m_requests;
    unsigned m_serial = 0;
};
