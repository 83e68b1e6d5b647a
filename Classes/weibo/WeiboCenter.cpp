#include "weibo/WeiboCenter.h"

#include "weibo/CTransSite.h"
#include "weibo/JsonText.h"
#include "weibo/WeiboDataFile.h"
#include "weibo/WeiboFiles.h"
#include "weibo/WeiboTestCase.h"
#include "weibo/WeiboTestCaseHelper.h"

#include "platform/BridgeFunctions.h"
#include "platform/HttpDownload.h"
#include "platform/MainThreadPost.h"
#include "platform/OnlineConfig.h"

#include "data/DataModel.h"
#include "save/UsersData.h"

#include "screens/NamedScreen.h"

#include "core/KSDirector.h"
#include "support/KSAppFolders.h"

#include <json/json.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Avatars taken off their slots leave the map on the main thread, also when
// the caller is the network client's worker (a login's token answer). Posted
// directly, not through later(): they go even when the centre is gone by
// then. Never with the data lock held: the main thread takes it inside posted
// tasks, while holding the lock the posting takes.
void removeOnMainThread(std::vector<kestrel::KSSprite*> avatars)
{
    if (!avatars.empty())
        postToMain(0.0f, [avatars = std::move(avatars)] { FriendMap::removeAvatars(avatars); });
}

} // namespace

namespace {
WeiboCenter* g_replacement = nullptr;
// The process-wide centre, made on first use and deleted by purgeShared.
WeiboCenter* g_processCentre = nullptr;
}

void WeiboCenter::setShared(WeiboCenter* centre)
{
    g_replacement = centre;
}

WeiboCenter* WeiboCenter::shared()
{
    if (g_replacement)
        return g_replacement;
    if (!g_processCentre) {
        g_processCentre = new WeiboCenter(kestrel::KSAppFolders::writableFolder());
        g_processCentre->receiveAuthorizeCodes();
    }
    return g_processCentre;
}

void WeiboCenter::purgeShared()
{
    // Cleared first: the destructor's steps must not reach a half-deleted centre.
    WeiboCenter* centre = g_processCentre;
    g_processCentre = nullptr;
    if (centre)
        centre->release();
    WeiboTestCaseHelper::destroyShared();
}

WeiboCenter::WeiboCenter(const std::string& writable)
    : m_writable(writable), m_alive(std::make_shared<char>(0))
{
    const WeiboSaveData data = WeiboDataFile::load(m_writable + kDataFile);
    m_gameToken = data.gameToken;
    m_expires = data.expires;
    m_version = data.version;
    for (const FRIENDS_IN_MAP& entry : data.friends)
        m_map.add(entry);
    m_friendsText = data.friendsText;
    m_posted = data.posted;
    m_statusUploaded = data.statusUploaded;
    m_driver = std::make_unique<WeiboTestCase>();
    m_driver->setOwner(this);
    startSession(WeiboFiles::isSafeUid(data.uid) ? data.uid : std::string(), data.token);
    WeiboFiles::createDirectories((m_writable + "head/").c_str());
}

WeiboCenter::~WeiboCenter()
{
    if (m_receivesCodes)
        BridgeReceivers::shared().sinaAuthorizeCode = nullptr;
    // Waits for a result in progress: it may still post through the life token.
    m_driver->stop();
    m_alive.reset();
    m_driver.reset();
    saveData();
}

void WeiboCenter::later(float delay, std::function<void()> task)
{
    std::weak_ptr<char> alive = m_alive;
    postToMain(delay, [alive, task = std::move(task)] {
        if (!alive.expired())
            task();
    });
}

void WeiboCenter::laterInSession(float delay, std::function<void()> task)
{
    const uint64_t session = m_sessionId;
    later(delay, [this, session, task = std::move(task)] {
        if (session == m_sessionId)
            task();
    });
}

void WeiboCenter::saveData()
{
    std::lock_guard<std::mutex> lock(m_dataMutex);
    WeiboSaveData data;
    data.version = m_version;
    data.uid = m_session.uid;
    data.token = m_session.token;
    data.expires = m_expires;
    data.loginTime = m_loginTime;
    data.gameToken = m_gameToken;
    data.posted = m_posted;
    data.statusUploaded = m_statusUploaded;
    data.friends = m_map.all();
    WeiboDataFile::save(m_writable + kDataFile, data);
}

void WeiboCenter::onLoginSuccess(const char* uid, const char* token, const char* expires, int refreshMap)
{
    logIn(uid, token, expires, refreshMap, 0);
}

void WeiboCenter::onCodeExchanged(uint64_t exchange, const char* uid, const char* token, const char* expires)
{
    logIn(uid, token, expires, 1, exchange);
}

void WeiboCenter::onCodeRefused(uint64_t exchange)
{
    {
        std::lock_guard<std::mutex> lock(m_dataMutex);
        if (!exchangeCounts(exchange))
            return;
        m_latestExchange = 0;
    }
    startLoginAfterRefusal();
}

void WeiboCenter::logIn(const char* uid, const char* token, const char* expires, int refreshMap, uint64_t exchange)
{
    if (uid && *uid && !WeiboFiles::isSafeUid(uid)) {
        // Refused whole; from an exchange it is a failed login.
        if (exchange != 0)
            onCodeRefused(exchange);
        return;
    }
    std::string own;
    bool newSession = false;
    bool sameAccount = true;
    bool cancelExchange = false;
    std::vector<kestrel::KSSprite*> oldAvatars;
    {
        std::lock_guard<std::mutex> lock(m_dataMutex);
        if (exchange != 0 && !exchangeCounts(exchange))
            return;
        // Its own answer has ended its transfer; any other login cancels it.
        cancelExchange = exchange == 0 && exchangeUnderWay();
        m_generation.loggedIn();
        const std::string newUid = uid && *uid ? uid : m_session.uid;
        const std::string newToken = token && *token ? token : m_session.token;
        if (newUid != m_session.uid || newToken != m_session.token) {
            sameAccount = m_session.uid.empty() || newUid == m_session.uid;
            if (!sameAccount)
                oldAvatars = forgetAccount();
            startSession(newUid, newToken);
            newSession = true;
        }
        if (expires)
            m_expires = expires;
        m_loginTime = static_cast<int64_t>(currentTimeMillis() / 1000);
        m_lastRefresh = -1;
        own = m_session.uid;
    }
    if (cancelExchange)
        m_driver->cancelCodeExchanges();
    removeOnMainThread(std::move(oldAvatars));
    m_loginPagePending = false;
    if (newSession)
        m_profileQueue.newSession(sameAccount);
    saveData();
    // A new login authenticates afresh, whatever earlier logins used up, and
    // asks for the profiles waiting for a token.
    resetSlot(kSlotAuth);
    later(0.0f, [this] { sendWantedProfiles(); });
    if (refreshMap == 1)
        later(0.0f, [this] { this->refreshMap(1); });
    if (own.empty())
        return;
    m_loginPending = true;
    m_finishWithoutPicture = false;
    if (fileExists(WeiboFiles::profilePath(m_writable, own).c_str()))
        finishLogin();
    else if (!m_switchedOff)
        m_driver->requestUserInfo(own.c_str());
}

void WeiboCenter::finishLogin()
{
    if (!m_loginPending.exchange(false))
        return;
    laterInSession(kLoginFinishDelay, [this] { onLoginFinished(); });
}

void WeiboCenter::finishLoginWithoutPicture(const std::string& uid)
{
    if (uid.empty() || uid != this->uid())
        return;
    m_finishWithoutPicture = true;
    finishLogin();
}

void WeiboCenter::onLoginFinished()
{
    WeiboLoginObserver* observers[] = {m_settingObserver, m_mainSceneObserver, m_levelSelObserver};
    const bool observed = observers[0] || observers[1] || observers[2];
    const std::string own = uid();
    // The screens show the player's avatar: without it the profile is asked
    // for once more, and its avatar's arrival finishes the login. When the
    // picture cannot be had (none, or its requests failed) the login
    // finishes without it.
    if (observed && !own.empty() && !m_finishWithoutPicture &&
        !fileExists(WeiboFiles::avatarPath(m_writable, own).c_str())) {
        if (m_switchedOff)
            return;
        m_finishWithoutPicture = true;
        m_loginPending = true;
        m_driver->requestUserInfo(own.c_str());
        return;
    }
    for (size_t i = 0; i < 3; ++i) {
        if (observers[i] && std::find(observers, observers + i, observers[i]) == observers + i)
            observers[i]->onWeiboLoginFinished();
    }
    if (observed)
        return;
    DataModel* model = DataModel::getModel();
    UsersData* user = model ? model->usersData : nullptr;
    if (user && !user->hadLogin) {
        user->hadLogin = true;
        user->addDiamond(kLoginReward, true);
    }
}

void WeiboCenter::startLogin()
{
    startLoginPage(false);
}

void WeiboCenter::startLoginAfterRefusal()
{
    startLoginPage(true);
}

void WeiboCenter::startLoginPage(bool afterRefusal)
{
    if (m_switchedOff)
        return;
    uint64_t generation = 0;
    {
        std::lock_guard<std::mutex> lock(m_dataMutex);
        m_gameToken.clear();
        generation = m_generation.current();
    }
    // A login or logout before a refusal's page has its frame (the game
    // paused, say) is the player's later choice: the page would open over it.
    // The player's own tap always gets its page.
    later(0.0f, [this, afterRefusal, generation] {
        if (!afterRefusal || m_generation.stands(generation))
            startSinaLogin();
    });
}

bool WeiboCenter::exchangeUnderWay() const
{
    return m_latestExchange != 0 && m_generation.stands(m_exchangeGeneration);
}

bool WeiboCenter::exchangeCounts(uint64_t exchange) const
{
    return exchange != 0 && exchange == m_latestExchange && exchangeUnderWay();
}

void WeiboCenter::onTokenRejected(uint64_t session)
{
    if (m_switchedOff)
        return;
    {
        std::lock_guard<std::mutex> lock(m_dataMutex);
        if (session != m_session.id || m_session.token.empty())
            return;
        startSession(m_session.uid, "");
        m_gameToken.clear();
    }
    m_profileQueue.newSession(true);
    saveData();
    // The token the code brings replaces the refused one.
    if (exchangeUnderWay())
        return;
    if (!m_loginPagePending.exchange(true))
        later(0.0f, [this] { openLoginPageWhenAllowed(); });
}

void WeiboCenter::onGameTokenRefused()
{
    if (m_switchedOff)
        return;
    {
        std::lock_guard<std::mutex> lock(m_dataMutex);
        m_gameToken.clear();
    }
    saveData();
    authenticate();
}

void WeiboCenter::setLoginPageGate(std::function<bool()> allowed)
{
    m_loginPageGate = std::move(allowed);
}

bool WeiboCenter::loginPageAllowed() const
{
    if (m_loginPageGate)
        return m_loginPageGate();
    const std::string screen = NamedScreen::of(kestrel::KSDirector::sharedDirector()->getRunningScene());
    return screen != "battle" && screen != "transition" && screen != "loading" && screen != "launch";
}

void WeiboCenter::openLoginPageWhenAllowed()
{
    if (!m_loginPagePending)
        return;
    // A login under way since the refusal serves it.
    if (m_switchedOff || exchangeUnderWay()) {
        m_loginPagePending = false;
        return;
    }
    if (!loginPageAllowed()) {
        later(kLoginPageWait, [this] { openLoginPageWhenAllowed(); });
        return;
    }
    m_loginPagePending = false;
    startSinaLogin();
}

void WeiboCenter::requestAccessToken(const char* code)
{
    if (m_switchedOff || !code || !*code)
        return;
    m_loginPagePending = false;
    // The code of a later page replaces an exchange still under way. Numbered
    // across the process: an earlier centre's answer never passes for this one's.
    static std::atomic<uint64_t> lastExchange{0};
    const uint64_t exchange = ++lastExchange;
    {
        std::lock_guard<std::mutex> lock(m_dataMutex);
        m_latestExchange = exchange;
        m_exchangeGeneration = m_generation.current();
    }
    m_driver->requestAccessToken(code, exchange);
}

void WeiboCenter::receiveAuthorizeCodes()
{
    m_receivesCodes = true;
    BridgeReceivers::shared().sinaAuthorizeCode = [this](const std::string& code) {
        requestAccessToken(code.c_str());
    };
}

void WeiboCenter::startSession(const std::string& uid, const std::string& token)
{
    m_session = WeiboSession::start(uid, token);
    m_sessionId = m_session.id;
    m_refused.clear();
    // What an ended login's dropped retries would have sent goes with this
    // one: the own progress, and the friend list at its first refresh.
    m_ownStatusSent = false;
    m_sessionRefreshed = false;
    m_listWent = false;
    m_driver->setSession(m_session);
}

CTransSite* WeiboCenter::gameServerRequest(int kind)
{
    return CTransSite::create(this, kind, m_session.uid, m_session.token, m_gameToken, m_session.id);
}

std::vector<kestrel::KSSprite*> WeiboCenter::forgetAccount()
{
    {
        std::lock_guard<std::mutex> files(m_friendFileMutex);
        std::remove((m_writable + kFriendsFile).c_str());
    }
    m_gameToken.clear();
    std::vector<kestrel::KSSprite*> avatars = m_map.clear();
    m_friendsText.clear();
    m_ownStatus.clear();
    m_posted = false;
    m_statusUploaded = false;
    m_version = 0;
    return avatars;
}

void WeiboCenter::logout()
{
    bool cancelExchange = false;
    std::vector<kestrel::KSSprite*> oldAvatars;
    {
        std::lock_guard<std::mutex> lock(m_dataMutex);
        oldAvatars = forgetAccount();
        startSession("", "");
        // A code being traded would log the player back in.
        cancelExchange = exchangeUnderWay();
        m_generation.loggedOut();
    }
    removeOnMainThread(std::move(oldAvatars));
    m_profileQueue.newSession(false);
    m_loginPending = false;
    m_loginPagePending = false;
    if (cancelExchange)
        m_driver->cancelCodeExchanges();
    saveData();
    detachMap();
}

int WeiboCenter::getLoginState(int ask) const
{
    std::lock_guard<std::mutex> lock(m_dataMutex);
    if (!m_session.hasToken())
        return 1;
    return ask == 1 && m_gameToken.empty() ? 2 : 0;
}

std::string WeiboCenter::getNickName() const
{
    return displayName(uid());
}

void WeiboCenter::setSettingObserver(WeiboLoginObserver* observer) { m_settingObserver = observer; }
void WeiboCenter::setMainSceneObserver(WeiboLoginObserver* observer) { m_mainSceneObserver = observer; }
void WeiboCenter::setLevelSelObserver(WeiboLoginObserver* observer) { m_levelSelObserver = observer; }

void WeiboCenter::clearObserver(WeiboLoginObserver* observer)
{
    for (WeiboLoginObserver** slot : {&m_settingObserver, &m_mainSceneObserver, &m_levelSelObserver}) {
        if (*slot == observer)
            *slot = nullptr;
    }
}

void WeiboCenter::applySwitch(const std::string& value)
{
    const std::string word = lowered(value);
    if (word == "close")
        m_switchedOff = true;
    else if (word == "open")
        m_switchedOff = false;
}

bool WeiboCenter::allTokens() const
{
    std::lock_guard<std::mutex> lock(m_dataMutex);
    return m_session.hasToken() && !m_gameToken.empty();
}

void WeiboCenter::scheduleStatusPoll(uint64_t generation, float delay)
{
    later(delay, [this, generation] {
        if (generation != m_statusPollGeneration)
            return;
        requestFriendsStatus();
        scheduleStatusPoll(generation, static_cast<float>(statusPollInterval()));
    });
}

void WeiboCenter::scheduleFriendIdsPoll(float delay)
{
    later(delay, [this] {
        if (!m_switchedOff && allTokens())
            m_driver->requestFriendIds();
        scheduleFriendIdsPoll(kFriendIdsPoll);
    });
}

void WeiboCenter::authenticate()
{
    if (m_switchedOff)
        return;
    WeiboSession session;
    {
        // One authentication a session; an earlier session's does not hold this one back.
        std::lock_guard<std::mutex> lock(m_dataMutex);
        if (!m_session.hasToken() || m_authSession == m_session.id)
            return;
        m_authSession = m_session.id;
        session = m_session;
    }
    CTransSite::create(this, CTransSite::kAuth, session.uid, session.token, "", session.id)->auth();
}

bool WeiboCenter::authInFlight() const
{
    std::lock_guard<std::mutex> lock(m_dataMutex);
    return m_authSession != 0 && m_authSession == m_session.id;
}

void WeiboCenter::onAuthReply(const char* text)
{
    uint64_t session = 0;
    {
        std::lock_guard<std::mutex> lock(m_dataMutex);
        // Answers of ended sessions are not handed over; none recorded: the current one's.
        session = m_authSession ? m_authSession : m_session.id;
        m_authSession = 0;
        if (session != m_session.id)
            return;
    }
    Json::Value reply;
    if (text && JsonText::parse(text, reply) && reply.isObject()) {
        // The network no longer accepts the access token: retrying cannot help.
        const Json::Value& code = reply["error_code"];
        if (code.isIntegral() && code.asLargestInt() == kAuthTokenRefused) {
            onTokenRejected(session);
            return;
        }
        std::lock_guard<std::mutex> lock(m_dataMutex);
        m_gameToken = reply["token"].isString() ? reply["token"].asString() : std::string();
    }
    if (gameToken().empty()) {
        retryAuth(0);
        return;
    }
    if (!m_switchedOff)
        m_driver->requestFriendIds();
    later(0.0f, [this] { refreshMap(1); });
    resendRefused();
    retryAuth(0);
}

bool WeiboCenter::retry(Slot slot, std::function<void()> callback)
{
    if (m_switchedOff && slot != kSlotFriendIds)
        return false;
    float delay = 0.0f;
    {
        std::lock_guard<std::mutex> lock(m_slotMutex);
        RetrySlot& state = m_slots[slot];
        if (state.remaining <= 0) {
            state.remaining = -1;
            return false;
        }
        --state.remaining;
        delay = state.delay;
        state.delay *= 2.0f;
    }
    laterInSession(delay, std::move(callback));
    return true;
}

void WeiboCenter::resetSlot(Slot slot)
{
    std::lock_guard<std::mutex> lock(m_slotMutex);
    m_slots[slot] = RetrySlot();
}

void WeiboCenter::retryAuth(int)
{
    {
        std::lock_guard<std::mutex> lock(m_dataMutex);
        m_authSession = 0;
    }
    retry(kSlotAuth, [this] { authenticate(); });
}

void WeiboCenter::retryFriendIds(int)
{
    retry(kSlotFriendIds, [this] {
        if (!m_switchedOff && allTokens())
            m_driver->requestFriendIds();
    });
}

void WeiboCenter::retryFriendsStatus(int)
{
    retry(kSlotFriendsStatus, [this] { requestFriendsStatus(); });
}

void WeiboCenter::retryPostFriendIds(int)
{
    {
        std::lock_guard<std::mutex> lock(m_dataMutex);
        m_posted = false;
        m_listWent = false;
    }
    retry(kSlotPostFriendIds, [this] { repostFriendIds(); });
}

void WeiboCenter::retryUploadStatus(int)
{
    {
        std::lock_guard<std::mutex> lock(m_dataMutex);
        m_statusUploaded = false;
    }
    retry(kSlotUploadStatus, [this] { uploadOwnStatus(); });
}

void WeiboCenter::requestFriendsStatus()
{
    if (m_switchedOff)
        return;
    std::lock_guard<std::mutex> lock(m_dataMutex);
    if (!waitsForGameToken(CTransSite::kFriendsStatus))
        gameServerRequest(CTransSite::kFriendsStatus)->getFuidsStatus();
}

bool WeiboCenter::waitsForGameToken(int kind)
{
    if (!m_gameToken.empty())
        return false;
    // Without a login no renewal comes; the next login asks afresh.
    if (m_session.hasToken())
        m_refused.waitForToken(kind);
    return true;
}

void WeiboCenter::onRequestRefused(int kind, int64_t errorCode)
{
    // A new game token mends only the refusal of the old one.
    if (errorCode != kGameTokenRefused) {
        startLoginAfterRefusal();
        return;
    }
    bool refusedAgain = false;
    {
        std::lock_guard<std::mutex> lock(m_dataMutex);
        refusedAgain = !m_refused.refused(kind);
    }
    // A friend list refused as a resend too does not go a third time at
    // once, but after the retry slot's delay, with the token renewed by then:
    // without it the friends never see the player in this run.
    if (refusedAgain && kind == CTransSite::kPostFriendIds) {
        retry(kSlotPostFriendIds, [this] {
            {
                std::lock_guard<std::mutex> lock(m_dataMutex);
                if (waitsForGameToken(CTransSite::kPostFriendIds))
                    return;
            }
            resendFriendIds();
        });
    }
    onGameTokenRefused();
}

void WeiboCenter::resendRefused()
{
    std::vector<int> kinds;
    {
        std::lock_guard<std::mutex> lock(m_dataMutex);
        kinds = m_refused.takeWaiting();
    }
    for (const int kind : kinds) {
        if (kind == CTransSite::kFriendsStatus)
            requestFriendsStatus();
        else if (kind == CTransSite::kPostFriendIds)
            resendFriendIds();
        else if (kind == CTransSite::kUploadStatus)
            resendOwnStatus();
    }
}

void WeiboCenter::onUserInfoFailed(const char* uid, int)
{
    if (!uid || !WeiboFiles::isSafeUid(uid))
        return;
    const std::string id = uid;
    bool usedUp = false;
    {
        std::lock_guard<std::mutex> lock(m_profileMutex);
        int& count = m_profileRetries[id];
        usedUp = count >= kProfileRetries;
        if (!usedUp)
            ++count;
    }
    // Its place goes to the next; the retry waits its turn and a token.
    profileEnded(id);
    if (usedUp) {
        finishLoginWithoutPicture(id);
        return;
    }
    const std::string account = this->uid();
    later(kProfileRetryDelay, [this, id, account] {
        if (m_switchedOff || this->uid() != account)
            return;
        m_profileQueue.wantFirst(id);
        sendWantedProfiles();
    });
}

WeiboSession WeiboCenter::session() const
{
    std::lock_guard<std::mutex> lock(m_dataMutex);
    return m_session;
}

std::string WeiboCenter::uid() const
{
    std::lock_guard<std::mutex> lock(m_dataMutex);
    return m_session.uid;
}

std::string WeiboCenter::gameToken() const
{
    std::lock_guard<std::mutex> lock(m_dataMutex);
    return m_gameToken;
}

bool WeiboCenter::posted() const
{
    std::lock_guard<std::mutex> lock(m_dataMutex);
    return m_posted;
}

int WeiboCenter::statusPollInterval() const
{
    std::lock_guard<std::mutex> lock(m_dataMutex);
    return m_statusPoll;
}

int WeiboCenter::profileRetries(const std::string& uid) const
{
    std::lock_guard<std::mutex> lock(m_profileMutex);
    const auto found = m_profileRetries.find(uid);
    return found == m_profileRetries.end() ? 0 : found->second;
}
