#pragma once

#include "base/KSObject.h"

#include <string>
#include <vector>

namespace kestrel {
class KSNode;
}

class TransSiteCentre;

// One request of the microblog centre to the game server, or one avatar
// download. It stays in a registry of live requests from its creation until
// its answer was handled (or it could not be sent), and hands the answer to
// the centre by its kind while its session is the centre's current one.
// Failed avatar downloads are resent on their own, 10 s apart, 6 tries in all,
// while their session lasts.
//
// Game-server addresses are the base address (a setting with its scheme,
// "gameServer.base") followed by "ac=..."; every value is percent-encoded.
// Every GET carries the time suffix "t=<Unix seconds>" ("?t=" when the address
// has no query). POST bodies go out with their terminating zero byte.
class CTransSite : public kestrel::KSObject {
public:
    enum Kind { kNone = 0, kAuth = 1, kAvatar = 2, kFriendsStatus = 3, kPostFriendIds = 4, kUploadStatus = 5 };

    static constexpr int kMaxResends = 5;
    static constexpr float kResendDelay = 10.0f;
    static constexpr float kAvatarsReadyDelay = 0.5f;
    static constexpr size_t kMaxAvatarSize = 1024 * 1024;
    static constexpr const char* kBaseSetting = "gameServer.base";
    static constexpr const char* kDefaultBase = "http://127.0.0.1:8080/v1/do.php?";

    // The centre's user id, access token and game token are handed in, so
    // no request ever locks the centre, with the session they belong to.
    // Callable from any thread.
    static CTransSite* create(TransSiteCentre* centre, int kind, const std::string& uid,
                              const std::string& token, const std::string& gameToken, uint64_t session = 0);

    static void initRegistry();
    // Releases every request still registered.
    static void destroyRegistry();
    static size_t registryCount();
    // The requests registered now, one a line: kind, user id and resends so
    // far (no address: it may carry a token). For test failures.
    static std::string registryReport();

    // The base address from the settings, unless set here (empty: back to the settings).
    static void setBaseAddress(const std::string& base);
    static std::string baseAddress();

    void auth();
    void download(const std::string& url);
    void getFuidsStatus();
    // body: "fuids=1,2,3".
    void postFuids(const std::string& body);
    // body: 'status={"pos":P,"gold":G,"silver":S}'.
    void upStatus(const std::string& body);

    // Sends the address (and the body as a POST); an empty address, or an
    // avatar download for an unsafe uid, is handled as a failed answer.
    void send(const std::string& url, const std::string* body);
    void onResponse(kestrel::KSNode* client, void* data);

    bool retryDownload();
    void onResend(float dt);

    int kind() const { return m_kind; }
    const std::string& uid() const { return m_uid; }
    const std::string& url() const { return m_url; }
    int resendCount() const { return m_resendCount; }

private:
    CTransSite() = default;

    // Routes an answer (or a failure: succeeded false) to the centre; true when
    // the object stays registered for a resend.
    bool route(bool succeeded, int status, const std::string* text, const std::vector<char>* body);
    void unregister();

    std::string m_uid;
    std::string m_token;
    std::string m_gameToken;
    std::string m_url;
    std::string m_body;
    TransSiteCentre* m_centre = nullptr;
    uint64_t m_session = 0;
    int m_kind = kNone;
    int m_resendCount = 0;
};
