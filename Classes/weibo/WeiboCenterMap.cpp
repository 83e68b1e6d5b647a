// The microblog centre's friends on the level map: the game server's
// friends status, the friend-id post, the own progress, profiles and avatars.
#include "weibo/WeiboCenter.h"

#include "weibo/CTransSite.h"
#include "weibo/JsonText.h"
#include "weibo/WeiboDataFile.h"
#include "weibo/WeiboFiles.h"
#include "weibo/WeiboTestCase.h"

#include "data/DataModel.h"
#include "platform/HttpDownload.h"
#include "platform/OnlineConfig.h"
#include "save/UsersData.h"

#include "nodes/KSNode.h"
#include "sprites/KSSprite.h"

#include <json/json.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>

using kestrel::KSNode;
using kestrel::KSPoint;

namespace {

// The player's record through the data model; null when there is no model or no usersData, and the
// callers then fall back (uploadOwnStatus resends the last progress, getFriendsInMap leaves its
// own counts at their defaults).
UsersData* player()
{
    DataModel* model = DataModel::getModel();
    return model ? model->usersData : nullptr;
}

// "fuids=1,2,3" (or the bare list) as the body to post; "" when no id is left.
std::string friendIdsBody(const char* text)
{
    std::string list = text ? text : "";
    // Only a leading "fuids=" is stripped, since rfind at position 0 tests the start only.
    if (list.rfind("fuids=", 0) == 0)
        list.erase(0, 6);
    std::string ids;
    // Every character but digits and commas is dropped, so a stored "fuids=12,3\n" or a raw "12,
    // 3x" both give "12,3".
    for (char c : list) {
        if (std::isdigit(static_cast<unsigned char>(c)) || c == ',')
            ids += c;
    }
    // A list of commas alone, such as ",,", holds no digit and gives "", which postFriendIds and
    // repostFriendIds treat as nothing to send.
    return ids.find_first_of("0123456789") == std::string::npos ? std::string() : "fuids=" + ids;
}

// A post's answer that counts as delivered: none, no JSON, an empty value,
// or the game server's own "error_code" 0. Any other answer proves nothing.
bool isDelivered(const char* text)
{
    Json::Value reply;
    // No text, text that is not JSON and an empty value all count as delivered.
    if (!text || !JsonText::parse(text, reply) || reply.empty())
        return true;
    // An array or a number as the answer is not taken as delivered.
    if (!reply.isObject())
        return false;
    const Json::Value& code = reply["error_code"];
    // A missing or non-integral "error_code" fails this test, so only an explicit 0 proves
    // delivery.
    return code.isIntegral() && code.asLargestInt() == 0;
}

// The refusal's "error_code"; 0 when it has none.
int64_t errorCodeOf(const Json::Value& reply)
{
    const Json::Value& code = reply["error_code"];
    // A code sent as a string gives 0 here, which matches neither kAuthTokenRefused nor
    // kGameTokenRefused.
    return code.isIntegral() ? code.asLargestInt() : 0;
}

} // namespace

void WeiboCenter::attachMap(KSNode* map, FriendMap::StagePosition stage)
{
    std::string value;
    // The switch is read before the refresh so that a "close" value stops refreshMap at its first
    // check.
    if (OnlineConfig::shared()->getValue(kSwitchKey, value))
        applySwitch(value);
    {
        std::lock_guard<std::mutex> lock(m_dataMutex);
        // Node and stage change under the data lock because placeAvatars and onAvatarsReady use
        // them while holding it.
        m_mapNode = map;
        m_stage = std::move(stage);
    }
    // Atomic, so onFriendsStatusReply can read it without the data lock when it decides whether to
    // reschedule the status poll.
    m_mapAttached = map != nullptr;
    refreshMap(1);
}

void WeiboCenter::detachMap()
{
    m_mapAttached = false;
    // Polls are scheduled with this generation, and onFriendsStatusReply reschedules with a bumped
    // one.
    ++m_statusPollGeneration;
    std::lock_guard<std::mutex> lock(m_dataMutex);
    // The avatars leave the node before the node pointer is dropped.
    m_map.clearAvatars();
    m_mapNode = nullptr;
    m_stage = nullptr;
}

void WeiboCenter::refreshMap(int firstCall)
{
    if (m_switchedOff)
        return;
    bool startPolls = false, repost = false, uploadOwn = false, friendIds = false, status = false;
    std::vector<std::string> profiles;
    std::string own;
    {
        std::lock_guard<std::mutex> lock(m_dataMutex);
        // Without a map node or an access token nothing happens, not even authentication.
        if (!m_mapNode || !m_session.hasToken())
            return;
        // Decisions are only taken as flags under the lock; the calls after it run unlocked, since
        // uploadStatus and sendFriendIds take the data lock themselves and std::mutex is not
        // recursive.
        if (!m_gameToken.empty()) {
            own = m_session.uid;
            // Each login's first full refresh posts the list that has not
            // reached the game server: an ended login's retry of it was dropped.
            if (firstCall == 1 && !m_sessionRefreshed) {
                m_sessionRefreshed = true;
                // The stored list goes again when no poll has run yet (version 0) or the game
                // server has not confirmed it.
                repost = m_version == 0 || !m_posted;
            }
            // The polls and the friend-id request start once per run, on the first full refresh
            // that has all three tokens.
            if (firstCall == 1 && !m_pollsStarted) {
                friendIds = true;
                if (m_version == 0)
                    m_version = 1;
                startPolls = m_pollsStarted = true;
            }
            // The own progress goes once a login, unless an upload was already confirmed.
            if (!m_statusUploaded && !m_ownStatusSent)
                uploadOwn = m_ownStatusSent = true;
            placeAvatars(profiles);
            if (firstCall == 1) {
                // Example with m_statusPoll 300: last refresh at 1000 s and now 1400 s gives 400 ≥
                // 300, so only the status is asked; now 23000 s gives 22000 > 21599, so friend ids
                // and status both go. The first refresh sets m_lastRefresh to now, so the
                // difference is 0.
                const int64_t now = static_cast<int64_t>(currentTimeMillis() / 1000);
                if (m_lastRefresh < 0)
                    m_lastRefresh = now;
                if (now - m_lastRefresh > kFriendIdsRefresh)
                    friendIds = status = true;
                else if (now - m_lastRefresh >= m_statusPoll)
                    status = true;
                // Updated only on full refreshes (firstCall 1); a refresh with 0 leaves the clock
                // as it was.
                m_lastRefresh = now;
            }
        }
    }
    // The uid is copied only when the game token exists, so an empty own uid here means a game
    // token is missing: authenticate, and nothing else.
    if (own.empty()) {
        authenticate();
        return;
    }
    if (friendIds)
        m_driver->requestFriendIds();
    if (repost)
        repostFriendIds();
    if (startPolls) {
        scheduleStatusPoll(m_statusPollGeneration, kPollStart);
        scheduleFriendIdsPoll(kFriendIdsPoll);
    }
    if (uploadOwn)
        uploadOwnStatus();
    requestProfiles(profiles);
    // With no own avatar file the player's profile is asked for; its answer downloads the avatar,
    // and the login finishes when that avatar arrives or fails.
    if (!fileExists(WeiboFiles::avatarPath(m_writable, own).c_str()))
        m_driver->requestUserInfo(own.c_str());
    if (status)
        requestFriendsStatus();
}

// Runs with the data lock held (from refreshMap). An entry with infoState 1 still wants its
// profile; it becomes 2 when asked. At most kProfilesPerRefresh go, so with 8 waiting the first 5
// in level order are asked, and the rest wait for a later refresh or for onAvatarsReady, which
// asks one more per arriving avatar.
void WeiboCenter::placeAvatars(std::vector<std::string>& profiles)
{
    int counted = 0;
    for (size_t i = 0; i < m_map.perLevel().size(); ++i) {
        m_map.place(i, m_mapNode, m_stage, m_writable);
        FRIENDS_IN_MAP& entry = m_map.perLevel()[i];
        if (counted < kProfilesPerRefresh && entry.infoState == 1) {
            ++counted;
            entry.infoState = 2;
            profiles.push_back(entry.uid);
        }
    }
}

void WeiboCenter::requestProfiles(const std::vector<std::string>& uids)
{
    if (m_switchedOff)
        return;
    // The uids join the profile queue; the queue limits how many are under way at once
    // (kProfilesUnderWay).
    m_profileQueue.want(uids);
    sendWantedProfiles();
}

void WeiboCenter::sendWantedProfiles()
{
    if (m_switchedOff)
        return;
    {
        // A refused token: the profiles wait for the new login.
        std::lock_guard<std::mutex> lock(m_dataMutex);
        // The lock covers only the check; the requests below run unlocked because a refusal is
        // reported within the same call.
        if (!m_session.hasToken())
            return;
    }
    // A refused request is reported (and retried) within this call.
    for (const std::string& uid : m_profileQueue.take())
        m_driver->requestUserInfo(uid.c_str());
}

// Called from onUserInfo on the worker thread; the next profiles are posted to the main thread
// when the queue's end() reports true.
void WeiboCenter::profileEnded(const std::string& uid)
{
    // The next ones go from the main thread, as every request does.
    if (m_profileQueue.end(uid))
        later(0.0f, [this] { sendWantedProfiles(); });
}

std::vector<FRIENDS_IN_MAP> WeiboCenter::getFriendsInMap(int level, int addSelf) const
{
    // The friends come only with both tokens; the self entry's uid is read under the same lock.
    std::vector<FRIENDS_IN_MAP> list;
    FRIENDS_IN_MAP self;
    {
        std::lock_guard<std::mutex> lock(m_dataMutex);
        if (m_session.hasToken() && !m_gameToken.empty())
            list = m_map.friendsAt(level);
        self.uid = m_session.uid;
    }
    // The player's counts are read outside the data lock, and ranking follows, so the player's own
    // entry takes its place among the friends by gold cups, then missions.
    if (addSelf == 1) {
        if (const UsersData* user = player()) {
            self.gold = user->getGoldCupCount();
            self.silver = user->getAllMissionLevelCount();
        }
        list.push_back(self);
    }
    FriendMap::rank(list);
    return list;
}

bool WeiboCenter::isTouchOnAvatar(KSPoint point, int level) const
{
    std::lock_guard<std::mutex> lock(m_dataMutex);
    return m_map.isTouchOnAvatar(point, level);
}

int WeiboCenter::friendCountAt(int level) const
{
    std::lock_guard<std::mutex> lock(m_dataMutex);
    return m_map.count(level);
}

std::vector<FRIENDS_IN_MAP> WeiboCenter::perLevelFriends() const
{
    std::lock_guard<std::mutex> lock(m_dataMutex);
    return m_map.perLevel();
}

KSNode* WeiboCenter::avatarAt(int level) const
{
    std::lock_guard<std::mutex> lock(m_dataMutex);
    return m_map.avatar(level);
}

std::string WeiboCenter::displayName(const std::string& uid) const
{
    const std::string path = WeiboFiles::profilePath(m_writable, uid);
    // An empty profile path gives "" without touching the disk.
    if (path.empty())
        return "";
    std::unique_ptr<char[]> text(WeiboFiles::readFile(path.c_str()));
    Json::Value profile;
    // A missing file, bad JSON, a non-object or a name that is not a string all give "".
    if (!text || !JsonText::parse(text.get(), profile) || !profile.isObject() || !profile["name"].isString())
        return "";
    return profile["name"].asString();
}

void WeiboCenter::onFriendsStatusReply(const char* text)
{
    Json::Value reply;
    const int error = JsonText::errorCode(text, reply);
    // A negative error code or an empty answer is dropped with no retry from here.
    if (error < 0 || reply.empty())
        return;
    // A positive code goes to the refusal handling with the game server's own "error_code".
    if (error > 0) {
        onRequestRefused(CTransSite::kFriendsStatus, errorCodeOf(reply));
        return;
    }
    std::vector<std::string> profiles;
    bool newInterval = false;
    bool rebuilt = false;
    {
        std::lock_guard<std::mutex> lock(m_dataMutex);
        m_refused.answered(CTransSite::kFriendsStatus);
        const Json::Value& rit = reply["rit"];
        // "rit" is taken as an integer or a numeric string; a non-numeric string gives 0 through
        // atoll and is ignored.
        const int64_t seconds = rit.isIntegral() ? rit.asLargestInt() : rit.isString() ? std::atoll(rit.asCString()) : 0;
        // Accepted range 1 to 21600 seconds: "rit":"600" with the poll at 300 sets 600 and marks
        // the interval new; 0 or 30000 leaves 300.
        if (seconds > 0 && seconds <= kFriendIdsPoll && seconds != m_statusPoll) {
            m_statusPoll = static_cast<int>(seconds);
            newInterval = true;
        }
        const std::string friendsText = WeiboDataFile::compactText(reply["friends"]);
        // The compacted text is compared so that an unchanged friend list keeps its map, avatars
        // and profile states.
        if (friendsText != m_friendsText) {
            rebuilt = true;
            m_friendsText = friendsText;
            // Copied before clearing so each friend keeps its infoState, and one already asked for
            // or placed is not asked again.
            const std::vector<FRIENDS_IN_MAP> previous = m_map.perLevel();
            FriendMap::removeAvatars(m_map.clear());
            for (FRIENDS_IN_MAP entry : WeiboDataFile::parseFriends(reply["friends"])) {
                for (const FRIENDS_IN_MAP& old : previous) {
                    if (old.uid == entry.uid) {
                        entry.infoState = old.infoState;
                        break;
                    }
                }
                // A friend with no avatar file and not yet asked for is asked now; unlike
                // placeAvatars, this path has no cap of 5.
                if (entry.infoState != 2 && !m_switchedOff &&
                    !fileExists(WeiboFiles::avatarPath(m_writable, entry.uid).c_str())) {
                    entry.infoState = 2;
                    profiles.push_back(entry.uid);
                }
                m_map.add(entry);
            }
        }
    }
    // Rescheduled with a bumped generation only while polls run and the map is attached.
    if (newInterval && m_pollsStarted && m_mapAttached)
        scheduleStatusPoll(++m_statusPollGeneration, static_cast<float>(statusPollInterval()));
    if (!rebuilt)
        return;
    requestProfiles(profiles);
    saveData();
    // A non-full refresh on a later frame places the rebuilt entries without touching the polls or
    // the refresh clock.
    later(0.0f, [this] { refreshMap(0); });
}

void WeiboCenter::postFriendIds(const char* text, int always)
{
    if (m_switchedOff)
        return;
    const std::string body = friendIdsBody(text);
    if (body.empty())
        return;
    // Unless always is 1, a list whose text equals friends.dat's is not sent again.
    if (always != 1) {
        std::lock_guard<std::mutex> files(m_friendFileMutex);
        std::unique_ptr<char[]> stored(WeiboFiles::readFile((m_writable + kFriendsFile).c_str()));
        if (stored && body == stored.get())
            return;
    }
    // The body is copied into the task, which runs sendFriendIds on the main thread.
    later(0.0f, [this, body] { sendFriendIds(body); });
}

void WeiboCenter::sendFriendIds(const std::string& body, bool repost)
{
    if (m_switchedOff)
        return;
    std::lock_guard<std::mutex> lock(m_dataMutex);
    if (!m_session.hasToken() || m_gameToken.empty())
        return;
    // A repost of the stored list after one went in this login would only
    // repeat it, or, coming second, put an older list back.
    if (repost && m_listWent)
        return;
    // Marked before the request, so a later repost in this login is skipped.
    m_listWent = true;
    {
        // The file holds the list last sent: one never sent is not taken for posted.
        std::lock_guard<std::mutex> files(m_friendFileMutex);
        // Lock order here: data lock, then friend-file lock; lastSentFriendIds and postFriendIds
        // take the file lock alone.
        WeiboFiles::writePrivateFile(m_writable + kFriendsFile, body + "\n");
    }
    gameServerRequest(CTransSite::kPostFriendIds)->postFuids(body);
}

std::string WeiboCenter::lastSentFriendIds()
{
    std::lock_guard<std::mutex> files(m_friendFileMutex);
    std::unique_ptr<char[]> stored(WeiboFiles::readFile((m_writable + kFriendsFile).c_str()));
    return stored ? stored.get() : "";
}

void WeiboCenter::repostFriendIds()
{
    // The stored text passes through friendIdsBody, which drops the file's trailing newline:
    // "fuids=1,2\n" becomes "fuids=1,2".
    const std::string body = friendIdsBody(lastSentFriendIds().c_str());
    if (!body.empty() && !m_switchedOff)
        later(0.0f, [this, body] { sendFriendIds(body, true); });
}

void WeiboCenter::resendFriendIds()
{
    // At once, while the renewed token is there: posting it on to a later
    // frame could find the token refused meanwhile, and the list not resent.
    const std::string body = friendIdsBody(lastSentFriendIds().c_str());
    if (!body.empty())
        sendFriendIds(body);
}

void WeiboCenter::onPostFriendIdsReply(const char* text)
{
    Json::Value reply;
    if (JsonText::errorCode(text, reply) > 0) {
        // A list refused for the game token waits for the renewed one; the
        // retries would only repeat the refused token.
        if (errorCodeOf(reply) == kGameTokenRefused) {
            {
                std::lock_guard<std::mutex> lock(m_dataMutex);
                m_posted = false;
            }
            onRequestRefused(CTransSite::kPostFriendIds, kGameTokenRefused);
        } else {
            // Any other refusal uses the post's retry slot.
            retryPostFriendIds(0);
        }
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_dataMutex);
        m_refused.answered(CTransSite::kPostFriendIds);
        // An undelivered answer when no post was ever confirmed stops here, with nothing saved and
        // no status asked.
        if (isDelivered(text))
            m_posted = true;
        else if (!m_posted)
            return;
    }
    // With the list on the game server, the friends' status is asked at once.
    saveData();
    requestFriendsStatus();
}

void WeiboCenter::uploadStatus(int pos, int gold, int silver)
{
    // Levels outside 0 to kLevels - 1 are not sent.
    if (m_switchedOff || pos < 0 || pos > FriendMap::kLevels - 1)
        return;
    char text[96];
    // The game server refuses negative counts: they are sent as 0.
    std::snprintf(text, sizeof text, "status={\"pos\":%d,\"gold\":%d,\"silver\":%d}", pos, std::max(gold, 0),
                  std::max(silver, 0));
    const std::string body = text;
    std::lock_guard<std::mutex> lock(m_dataMutex);
    // Kept even without tokens, so resendOwnStatus can send it once they come.
    m_ownStatus = body;
    if (m_session.hasToken() && !m_gameToken.empty())
        gameServerRequest(CTransSite::kUploadStatus)->upStatus(body);
}

void WeiboCenter::uploadOwnStatus()
{
    if (const UsersData* user = player()) {
        uploadStatus(user->getOpenedLevel(), user->getGoldCupCount(), user->getAllMissionLevelCount());
        return;
    }
    // Without a player record (tools, tests) the last progress is sent again.
    resendOwnStatus();
}

void WeiboCenter::resendOwnStatus()
{
    std::lock_guard<std::mutex> lock(m_dataMutex);
    if (!m_switchedOff && !m_ownStatus.empty() && m_session.hasToken() && !m_gameToken.empty())
        gameServerRequest(CTransSite::kUploadStatus)->upStatus(m_ownStatus);
}

void WeiboCenter::onUploadStatusReply(const char* text)
{
    Json::Value reply;
    const int error = JsonText::errorCode(text, reply);
    if (error > 0) {
        {
            std::lock_guard<std::mutex> lock(m_dataMutex);
            // The refusal clears the confirmation before the refusal handling runs.
            m_statusUploaded = false;
        }
        onRequestRefused(CTransSite::kUploadStatus, errorCodeOf(reply));
        return;
    }
    std::lock_guard<std::mutex> lock(m_dataMutex);
    m_refused.answered(CTransSite::kUploadStatus);
    // An undelivered answer leaves the flag as it was.
    if (isDelivered(text))
        m_statusUploaded = true;
}

void WeiboCenter::queueAvatarReady(const std::string& uid)
{
    // Unsafe uids never reach the queue that onAvatarsReady drains.
    if (!WeiboFiles::isSafeUid(uid))
        return;
    std::lock_guard<std::mutex> lock(m_avatarMutex);
    m_avatarQueue.push_back(uid);
}

void WeiboCenter::onAvatarsReady(float)
{
    std::vector<std::string> ready;
    {
        std::lock_guard<std::mutex> lock(m_avatarMutex);
        // Swapping holds the avatar lock only briefly; arrivals meanwhile go to the emptied queue.
        ready.swap(m_avatarQueue);
    }
    std::vector<std::string> profiles;
    bool own = false;
    {
        std::lock_guard<std::mutex> lock(m_dataMutex);
        for (const std::string& uid : ready) {
            // The player's own avatar is not placed on the map; it finishes the login after the
            // locks are released.
            if (uid == m_session.uid) {
                own = true;
                continue;
            }
            bool placed = false, asked = false;
            std::vector<FRIENDS_IN_MAP>& entries = m_map.perLevel();
            // Each arriving avatar places the first entry with its uid and asks for one more
            // waiting profile, and the scan stops once both are done.
            for (size_t i = 0; i < entries.size() && !(placed && asked); ++i) {
                if (!placed && entries[i].uid == uid) {
                    entries[i].infoState = 3;
                    m_map.place(i, m_mapNode, m_stage, m_writable);
                    placed = true;
                } else if (!asked && entries[i].infoState == 1) {
                    entries[i].infoState = 2;
                    profiles.push_back(entries[i].uid);
                    asked = true;
                }
            }
        }
    }
    requestProfiles(profiles);
    if (own)
        finishLogin();
}

void WeiboCenter::onUserInfo(const char* uid, const char* name, const char* picture)
{
    if (!uid || !WeiboFiles::isSafeUid(uid))
        return;
    {
        std::lock_guard<std::mutex> lock(m_profileMutex);
        // A profile that arrives ends its retry count.
        m_profileRetries.erase(uid);
    }
    // Written even with an empty picture or name, so displayName has a file to read.
    WeiboFiles::writeProfile(m_writable, uid, picture ? picture : "", name ? name : "");
    // Ended before its avatar is asked for: the avatar may arrive first.
    profileEnded(uid);
    // With a picture the login finishes when its avatar has arrived or failed.
    if (picture && *picture)
        downloadAvatar(uid, picture);
    else
        finishLoginWithoutPicture(uid);
}

void WeiboCenter::onUserInfoUnanswered(const char* uid)
{
    // The queue takes the uid back; the next sends are posted to the main thread.
    if (uid && m_profileQueue.unanswered(uid))
        later(0.0f, [this] { sendWantedProfiles(); });
}

void WeiboCenter::onAvatarFailed(const std::string& uid)
{
    // The same ending as a profile without a picture.
    finishLoginWithoutPicture(uid);
}

void WeiboCenter::downloadAvatar(const std::string& uid, const std::string& url)
{
    // The download carries the session of the moment, tying its answer to that login.
    if (!m_switchedOff)
        CTransSite::create(this, CTransSite::kAvatar, uid, "", "", m_sessionId)->download(url);
}
