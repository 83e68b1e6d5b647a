#pragma once

#include "weibo/FriendMap.h"
#include "weibo/FriendsInMap.h"
#include "weibo/LoginGeneration.h"
#include "weibo/ProfileQueue.h"
#include "weibo/RefusedRequests.h"
#include "weibo/TransSiteCentre.h"
#include "weibo/WeiboLoginObserver.h"
#include "weibo/WeiboDriverOwner.h"
#include "weibo/WeiboSession.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kestrel {
class KSNode;
class KSSprite;
}
class CTransSite;
class WeiboTestCase;

// The game's side of the microblog network: the player's login, the game
// server's token, retries and polls. One per process through shared();
// tests make their own over a folder of their choice.
//
// Worker-thread entries (the driver's results) store their values under the
// data lock and hand everything else to the main thread through postToMain;
// every delayed or periodic step runs there too. User ids are 1 to 20
// decimal digits; anything else is ignored.
//
// The login is a WeiboSession, handed to the driver: a login, a refused
// token and a logout each start a new one. Requests and authentications
// carry the session they were made for, and an answer of an ended session
// changes nothing (no page, no file, no post, no retry).
class WeiboCenter : public TransSiteCentre, public WeiboDriverOwner {
public:
    enum Slot { kSlotAuth, kSlotFriendIds, kSlotFriendsStatus, kSlotPostFriendIds, kSlotUploadStatus, kSlotCount };
    static constexpr int kSlotRetries = 5;
    static constexpr float kSlotFirstDelay = 20.0f;
    static constexpr int kProfileRetries = 5;
    static constexpr float kProfileRetryDelay = 10.0f;
    static constexpr int kDefaultStatusPoll = 300;
    static constexpr float kFriendIdsPoll = 21600.0f;
    static constexpr float kPollStart = 0.5f;
    static constexpr const char* kDataFile = "weibo.dat";
    static constexpr const char* kFriendsFile = "friends.dat";
    static constexpr const char* kSwitchKey = "weibocenter_switch";
    static constexpr int kLoginReward = 200;
    static constexpr int kProfilesPerRefresh = 5;
    // Friends' profile requests under way at once; the rest wait their turn.
    static constexpr size_t kProfilesUnderWay = 5;
    static constexpr int64_t kFriendIdsRefresh = 21599;
    static constexpr float kLoginFinishDelay = 0.5f;
    // How often a waiting login page checks whether the screen allows it.
    static constexpr float kLoginPageWait = 1.0f;
    // The game server's "error_code" for an access token the network refused.
    static constexpr int kAuthTokenRefused = 3;
    // The game server's "error_code" for its own token, expired or unknown.
    static constexpr int kGameTokenRefused = 2;

    static WeiboCenter* shared();
    // Puts a centre of the caller's in place of the process-wide one (not
    // owned; null goes back). For tests of the screens.
    static void setShared(WeiboCenter* centre);
    // Deletes the process-wide centre (its driver stopped, its data saved)
    // and ends the client library's core with its worker thread, which
    // would otherwise outlive the program's end; the application's end. A
    // later shared() makes a new one.
    static void purgeShared();

    // writable: the folder of the centre's files, ending in '/'.
    explicit WeiboCenter(const std::string& writable);
    // Stops the driver's results first, then saves.
    ~WeiboCenter() override;

    // Login. Null texts leave their value; an unsafe uid is refused whole
    // (a code traded for it counts as a failed login: the page opens again).
    // A new user or token starts a new session; a new user also forgets the
    // previous account's friends, as a logout does. Every login takes a new
    // login generation, which ends what began before it: the code exchange
    // under way (a login that is not its answer cancels its transfer), the
    // share screens' logins under way and a refusal's login page not yet
    // opened.
    void onLoginSuccess(const char* uid, const char* token, const char* expires, int refreshMap) override;
    // The player asks for a login: empties the game token and opens the
    // login page on the next frame. Ends nothing: an exchange under way still
    // logs its account in, unless the page's code replaces it.
    void startLogin() override;
    // The network refused the access token of the session (its own error
    // codes, or the game server's check of it at authentication). When that
    // session is still the current one it ends: both tokens are forgotten,
    // also in the file, and the login page opens once the running screen
    // allows it (not during a battle or a scene change), unless a code is
    // being traded for a token already. A refusal of an ended session changes
    // nothing. Any thread.
    void onTokenRejected(uint64_t session) override;
    // The game server refused its own token (expired or unknown): only that
    // token is forgotten and the game server is asked for a new one with the
    // microblog login, which stays. The requests it refused for that token
    // go again, once, with the new one. Main thread.
    void onGameTokenRefused();
    // Whether the login page may open now; default: by the running screen.
    void setLoginPageGate(std::function<bool()> allowed);
    bool loginPageWaiting() const { return m_loginPagePending; }
    // Trades the code of the login page for a token; an exchange under way
    // is cancelled, and its answer changes nothing.
    void requestAccessToken(const char* code);
    // The exchange whose answer would act; 0: none under way.
    uint64_t latestExchange() const { return exchangeUnderWay() ? m_latestExchange.load() : 0; }
    // The authorisation codes of the web login reach this centre (until it is gone).
    void receiveAuthorizeCodes();
    // Ends the session, takes a new login generation (which ends what began
    // before it, as a login does; the code exchange's transfer is cancelled),
    // and forgets the account's friends and "friends.dat".
    void logout();
    const LoginGeneration& loginGeneration() const { return m_generation; }
    // 1: no user id or access token; 2: no game token (only when ask is 1); 0: complete.
    int getLoginState(int ask) const;
    std::string getNickName() const;

    void setSettingObserver(WeiboLoginObserver* observer);
    void setMainSceneObserver(WeiboLoginObserver* observer);
    void setLevelSelObserver(WeiboLoginObserver* observer);
    bool hasSettingObserver() const { return m_settingObserver != nullptr; }
    bool hasMainSceneObserver() const { return m_mainSceneObserver != nullptr; }
    bool hasLevelSelObserver() const { return m_levelSelObserver != nullptr; }
    // Clears every observer slot holding this observer.
    void clearObserver(WeiboLoginObserver* observer);

    // The map screen: attaching reads the on/off switch and refreshes; the
    // friends' avatars stand on the node until detachMap. stage gives the
    // top centre of a level's stage point in the node's coordinates.
    void attachMap(kestrel::KSNode* map, FriendMap::StagePosition stage = {});
    void detachMap();
    // "close" (any case) switches the centre off, "open" on; else unchanged.
    void applySwitch(const std::string& value);
    bool isSwitchedOff() const { return m_switchedOff; }
    // Authenticates when the game token is missing; with all three tokens,
    // starts the polls once per run, uploads the own progress once a login
    // (and at the login's first refresh the friend list, when it has not
    // gone), places the avatars and asks for missing profiles (at most 5 a
    // refresh).
    void refreshMap(int firstCall);
    // Friends of a level (below 1: all), with the player's own entry when
    // addSelf is 1; ranked by gold cups, then missions. Empty while logged out.
    std::vector<FRIENDS_IN_MAP> getFriendsInMap(int level, int addSelf) const;
    // True when the point (map coordinates) lies on the avatar of the level.
    bool isTouchOnAvatar(kestrel::KSPoint point, int level) const;
    // Counters and entries of the map, for screens and tests.
    int friendCountAt(int level) const;
    std::vector<FRIENDS_IN_MAP> perLevelFriends() const;
    kestrel::KSNode* avatarAt(int level) const;

    // Game server.
    void authenticate();
    void requestFriendsStatus();
    void repostFriendIds();
    // Sends the player's own progress.
    void uploadStatus(int pos, int gold, int silver);
    void uploadOwnStatus();

    // TransSiteCentre (main thread).
    bool isCurrentSession(uint64_t session) const override { return session == m_sessionId; }
    void onAuthReply(const char* text) override;
    void retryAuth(int fromWorker) override;
    void onFriendsStatusReply(const char* text) override;
    void retryFriendsStatus(int fromWorker) override;
    void onPostFriendIdsReply(const char* text) override;
    void retryPostFriendIds(int fromWorker) override;
    void onUploadStatusReply(const char* text) override;
    void retryUploadStatus(int fromWorker) override;
    void queueAvatarReady(const std::string& uid) override;
    void onAvatarFailed(const std::string& uid) override;
    void onAvatarsReady(float dt) override;

    // WeiboDriverOwner (worker thread).
    // An exchange's answer acts only while it is the latest exchange; a
    // refusal starts the login again.
    void onCodeExchanged(uint64_t exchange, const char* uid, const char* token, const char* expires) override;
    void onCodeRefused(uint64_t exchange) override;
    void postFriendIds(const char* text, int always) override;
    void retryFriendIds(int fromWorker) override;
    void onUserInfo(const char* uid, const char* name, const char* picture) override;
    // The request ends and is made again 10 s later, first in line, for the
    // same account once there is a token; 5 times at most.
    void onUserInfoFailed(const char* uid, int fromWorker) override;
    // The profile waits for a token, first in line.
    void onUserInfoUnanswered(const char* uid) override;

    // State for screens and tests.
    WeiboSession session() const;
    std::string uid() const;
    std::string gameToken() const;
    // The current session's authentication is under way.
    bool authInFlight() const;
    int statusPollInterval() const;
    // Profile retries counted for the uid so far (0 when none is registered).
    int profileRetries(const std::string& uid) const;
    // Friends' profile requests under way, and those waiting their turn.
    size_t profilesUnderWay() const { return m_profileQueue.underWay(); }
    size_t profilesWaiting() const { return m_profileQueue.waiting(); }
    bool pollsStarted() const { return m_pollsStarted; }
    // The friend-id list has reached the game server.
    bool posted() const;

    void saveData();
    // The profile file's "name" of a user; "" when there is none.
    std::string displayName(const std::string& uid) const;
    const std::string& writableFolder() const { return m_writable; }

private:
    // A login, from a code exchange when `exchange` is not 0 (see onCodeExchanged).
    void logIn(const char* uid, const char* token, const char* expires, int refreshMap, uint64_t exchange);
    // startLogin for a refusal (of a code, or by the game server): its page
    // opens only if no login or logout comes before its frame.
    void startLoginAfterRefusal();
    void startLoginPage(bool afterRefusal);
    // The latest code exchange began in the login generation that stands,
    // and has not been refused.
    bool exchangeUnderWay() const;
    // Whether the answer of `exchange` acts: it is the one under way (data lock held).
    bool exchangeCounts(uint64_t exchange) const;
    struct RetrySlot {
        int remaining = kSlotRetries;
        float delay = kSlotFirstDelay;
    };

    // One-shot on the main thread after delay seconds; dropped when the centre is gone.
    void later(float delay, std::function<void()> task);
    // The same, dropped too once the session of the moment has ended: another
    // login's would run with its values.
    void laterInSession(float delay, std::function<void()> task);
    // Steps (a) to (e) of a retry; false when nothing was scheduled. The
    // callback runs only while the session of the moment is still the current one.
    bool retry(Slot slot, std::function<void()> callback);
    void resetSlot(Slot slot);
    // Login completion: the observers are told, or without any, the first
    // login's gems are given at once.
    void finishLogin();
    // A new session, handed to the driver (data lock held).
    void startSession(const std::string& uid, const std::string& token);
    // A game-server request of the kind for the current session and game
    // token (data lock held).
    CTransSite* gameServerRequest(int kind);
    // The game server refused a request of the kind with the error code: one
    // refused for its game token waits for the renewed token; any other
    // refusal starts a new microblog login.
    void onRequestRefused(int kind, int64_t errorCode);
    // A renewed game token has come: the requests refused for the old one, or
    // asked for without one, go.
    void resendRefused();
    // With no game token, the kind waits for the renewed one: true (data lock held).
    bool waitsForGameToken(int kind);
    // The last list and progress sent go again.
    void resendFriendIds();
    void resendOwnStatus();
    // The friend-id list last sent ("friends.dat"); "" when none.
    std::string lastSentFriendIds();
    // Nothing of the account carries over to the next one: its friends, its
    // flags, its game token and "friends.dat" go (data lock held; any thread).
    // Its avatars come back, to leave the map on the main thread.
    [[nodiscard]] std::vector<kestrel::KSSprite*> forgetAccount();
    // The player's own picture cannot be had: the login finishes without it.
    void finishLoginWithoutPicture(const std::string& uid);
    void onLoginFinished();
    // repost: the stored list, sent only when none went in this login yet.
    void sendFriendIds(const std::string& body, bool repost = false);
    void placeAvatars(std::vector<std::string>& profiles);
    // Friends' profiles: queued, and sent as earlier ones end.
    void requestProfiles(const std::vector<std::string>& uids);
    void sendWantedProfiles();
    void profileEnded(const std::string& uid);
    void downloadAvatar(const std::string& uid, const std::string& url);
    bool loginPageAllowed() const;
    void openLoginPageWhenAllowed();
    void scheduleStatusPoll(uint64_t generation, float delay);
    void scheduleFriendIdsPoll(float delay);
    bool allTokens() const;

    std::string m_writable;
    std::unique_ptr<WeiboTestCase> m_driver;
    std::shared_ptr<char> m_alive;

    mutable std::mutex m_dataMutex;
    WeiboSession m_session;
    // The session whose authentication is under way; 0: none.
    uint64_t m_authSession = 0;
    std::string m_gameToken;
    std::string m_expires;
    int m_version = 0;
    int64_t m_loginTime = 0;
    FriendMap m_map;
    kestrel::KSNode* m_mapNode = nullptr;
    FriendMap::StagePosition m_stage;
    std::string m_friendsText;
    std::string m_ownStatus;
    int64_t m_lastRefresh = -1;
    bool m_posted = false;
    bool m_statusUploaded = false;
    int m_statusPoll = kDefaultStatusPoll;
    RefusedRequests m_refused;

    std::mutex m_friendFileMutex;
    std::mutex m_avatarMutex;
    std::vector<std::string> m_avatarQueue;

    std::mutex m_slotMutex;
    RetrySlot m_slots[kSlotCount];

    mutable std::mutex m_profileMutex;
    std::map<std::string, int> m_profileRetries;
    ProfileQueue m_profileQueue{kProfilesUnderWay};

    std::atomic<bool> m_switchedOff{false};
    // m_session's number, read without the data lock.
    std::atomic<uint64_t> m_sessionId{0};
    std::atomic<bool> m_mapAttached{false};
    bool m_pollsStarted = false;
    // The own progress went in this login; its first full refresh happened.
    bool m_ownStatusSent = false;
    bool m_sessionRefreshed = false;
    // A friend list went in this login, and has not failed.
    bool m_listWent = false;
    std::atomic<bool> m_loginPending{false};
    // The login finishes for the screens without the player's avatar: its
    // profile was asked for again already, or the picture cannot be had.
    std::atomic<bool> m_finishWithoutPicture{false};
    std::atomic<bool> m_loginPagePending{false};
    // Every login and logout takes a new one.
    LoginGeneration m_generation;
    // The number of the latest code exchange (0: none) and the login
    // generation it began in. Set under the data lock; read without it where
    // a glance will do.
    std::atomic<uint64_t> m_latestExchange{0};
    std::atomic<uint64_t> m_exchangeGeneration{0};
    std::function<bool()> m_loginPageGate;
    bool m_receivesCodes = false;
    uint64_t m_statusPollGeneration = 0;

    WeiboLoginObserver* m_settingObserver = nullptr;
    WeiboLoginObserver* m_mainSceneObserver = nullptr;
    WeiboLoginObserver* m_levelSelObserver = nullptr;
};
