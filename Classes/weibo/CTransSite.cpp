/*
 * Sends the microblog centre's game-server requests and avatar downloads, and routes each answer
 * back by its kind. Every created object goes into a mutex-guarded registry that holds its
 * creation reference. unregister removes it and drops that reference, and destroyRegistry releases
 * whatever is left. send builds a GET with a time suffix, or a POST with the stored body, and
 * answers arrive in onResponse. route calls the centre's reply or retry methods only while the
 * object's session is current, and the object is unregistered unless route has scheduled a resend.
 */
#include "weibo/CTransSite.h"

#include "weibo/TransSiteCentre.h"
#include "weibo/UrlEscape.h"
#include "weibo/WeiboFiles.h"

#include "platform/HttpDownload.h"

#include "actions/KSCallFunc.h"
#include "core/KSDirector.h"
#include "core/KSScheduler.h"
#include "core/KSTime.h"
#include "extensions/network/KSHttpClient.h"
#include "extensions/network/KSHttpRequest.h"
#include "extensions/network/KSHttpResponse.h"
#include "support/KSAppFolders.h"
#include "support/KSSettings.h"

#include <algorithm>
#include <mutex>
#include <vector>

using namespace kestrel;
using kestrel::extension::KSHttpClient;
using kestrel::extension::KSHttpRequest;
using kestrel::extension::KSHttpResponse;

namespace {

std::mutex g_registryMutex;
std::vector<CTransSite*> g_registry;  // each entry holds one reference

std::mutex g_baseMutex;
std::string g_base;

std::string timeSuffix(const std::string& url)
{
    KSTimeVal now{};
    KSTime::getTimeOfDay(&now);
    return (url.find('?') == std::string::npos ? "?t=" : "&t=") + std::to_string(now.tv_sec);
}

}  // namespace

CTransSite* CTransSite::create(TransSiteCentre* centre, int kind, const std::string& uid,
                               const std::string& token, const std::string& gameToken, uint64_t session)
{
    auto* site = new CTransSite();
    site->m_centre = centre;
    site->m_session = session;
    site->m_kind = kind;
    site->m_uid = uid;
    site->m_token = token;
    site->m_gameToken = gameToken;
    {
        std::lock_guard<std::mutex> lock(g_registryMutex);
        g_registry.push_back(site);  // the creation's reference becomes the registry's
    }
    return site;
}

void CTransSite::initRegistry()
{
    std::lock_guard<std::mutex> lock(g_registryMutex);
    g_registry.reserve(16);
}

void CTransSite::destroyRegistry()
{
    std::vector<CTransSite*> live;
    {
        std::lock_guard<std::mutex> lock(g_registryMutex);
        // The list is swapped out under the lock and released outside it, so no release runs while
        // the mutex is held. A request that later calls unregister no longer finds itself and
        // returns.
        live.swap(g_registry);
    }
    for (CTransSite* site : live)
        site->release();
}

size_t CTransSite::registryCount()
{
    std::lock_guard<std::mutex> lock(g_registryMutex);
    return g_registry.size();
}

std::string CTransSite::registryReport()
{
    static const char* const kKinds[] = {"none", "auth", "avatar", "friends status", "friend-id post", "status upload"};
    std::lock_guard<std::mutex> lock(g_registryMutex);
    std::string report;
    for (const CTransSite* site : g_registry) {
        // A kind outside kNone to kUploadStatus is printed as its number rather than used as an
        // index into the name table.
        const bool known = site->m_kind >= kNone && site->m_kind <= kUploadStatus;
        report += std::string(known ? kKinds[site->m_kind] : "kind " + std::to_string(site->m_kind)) + " uid " +
                  site->m_uid + ", resends " + std::to_string(site->m_resendCount) + "\n";
    }
    return report;
}

void CTransSite::unregister()
{
    std::unique_lock<std::mutex> lock(g_registryMutex);
    const auto found = std::find(g_registry.begin(), g_registry.end(), this);
    if (found == g_registry.end())
        return;
    g_registry.erase(found);
    // The lock is dropped before release(), because dropping the last reference may destroy this
    // object.
    lock.unlock();
    release();
}

void CTransSite::setBaseAddress(const std::string& base)
{
    std::lock_guard<std::mutex> lock(g_baseMutex);
    g_base = base;
}

std::string CTransSite::baseAddress()
{
    {
        std::lock_guard<std::mutex> lock(g_baseMutex);
        // An address set here overrides the setting; when it is empty, the setting is read, with
        // kDefaultBase as its fallback.
        if (!g_base.empty())
            return g_base;
    }
    return KSSettings::shared()->getString(kBaseSetting, kDefaultBase);
}

void CTransSite::auth()
{
    m_kind = kAuth;
    // Only auth sends the microblog access token; the other game-server requests carry the game
    // token.
    send(baseAddress() + "ac=auth&uid=" + UrlEscape::encode(m_uid) + "&sina_token=" + UrlEscape::encode(m_token),
         nullptr);
}

// The kind stays as it was created (kAvatar for a picture), and that kind decides how route treats
// the answer.
void CTransSite::download(const std::string& url)
{
    send(url, nullptr);
}

void CTransSite::getFuidsStatus()
{
    m_kind = kFriendsStatus;
    send(baseAddress() + "ac=getfuidsstatus&token=" + UrlEscape::encode(m_gameToken), nullptr);
}

void CTransSite::postFuids(const std::string& body)
{
    m_kind = kPostFriendIds;
    send(baseAddress() + "ac=postfuids&token=" + UrlEscape::encode(m_gameToken), &body);
}

void CTransSite::upStatus(const std::string& body)
{
    m_kind = kUploadStatus;
    send(baseAddress() + "ac=upstatus&token=" + UrlEscape::encode(m_gameToken), &body);
}

void CTransSite::send(const std::string& url, const std::string* body)
{
    m_url = url;
    // The uid check comes first because the avatar's file path is built from the uid. The failure
    // goes through route, so an avatar also gets its resends and failure notice.
    if (url.empty() || (m_kind == kAvatar && !WeiboFiles::isSafeUid(m_uid))) {
        // Never left registered: the failure takes its usual way.
        if (!route(false, 0, nullptr, nullptr))
            unregister();
        return;
    }
    auto* request = new KSHttpRequest();
    if (body) {
        // The body is kept in m_body, so its buffer outlives this call and onResend can post it
        // again.
        m_body = *body;
        request->setUrl(url.c_str());
        request->setRequestType(KSHttpRequest::kHttpPost);
        // The length is size()+1 so the terminating zero is sent too: "fuids=1,2" goes out as 10
        // bytes.
        request->setRequestData(m_body.c_str(), static_cast<unsigned int>(m_body.size() + 1));
    } else {
        // Only GETs get the suffix, and m_url keeps the address without it, so every resend
        // carries a fresh t.
        request->setUrl((url + timeSuffix(url)).c_str());
        request->setRequestType(KSHttpRequest::kHttpGet);
    }
    request->setTag("GET test2");
    request->setResponseCallback(this, callfuncND_selector(CTransSite::onResponse));
    KSHttpClient::getInstance()->send(request);
    request->release();
}

void CTransSite::onResponse(KSNode*, void* data)
{
    auto* response = static_cast<KSHttpResponse*>(data);
    bool succeeded = false;
    int status = 0;
    std::string text;
    const std::vector<char>* body = nullptr;
    if (response) {
        succeeded = response->isSucceed();
        status = response->getResponseCode();
        body = response->getResponseData();
        // The text ends at the first zero byte, so a picture yields only its leading bytes as
        // text; the picture itself is stored from the full body.
        if (!body->empty())
            text.assign(body->begin(), std::find(body->begin(), body->end(), '\0'));
    }
    // hasText depends on the raw body, not on the text: a body that starts with a zero byte counts
    // as text, with the text empty.
    const bool hasText = body && !body->empty();
    // Keeps this object alive while it leaves the registry.
    retain();
    if (!route(succeeded, status, hasText ? &text : nullptr, body))
        unregister();
    release();
}

bool CTransSite::route(bool succeeded, int status, const std::string* text, const std::vector<char>* body)
{
    const char* replyText = text ? text->c_str() : nullptr;
    if (m_kind == kAvatar) {
        // A download of an ended session is not resent and its answer reaches
        // nobody, except that the picture may still be written: head files are
        // a cache by uid, as good for any login.
        const bool ended = m_centre && !m_centre->isCurrentSession(m_session);
        // A download counts only with a 2xx status and a body.
        if (!succeeded || !text || status < 200 || status > 299) {
            // A failure in an ended session stops here, with no resend and no failure notice, and
            // the caller unregisters the object.
            if (ended)
                return false;
            if (retryDownload())
                return true;
            if (m_centre)
                m_centre->onAvatarFailed(m_uid);
            return false;
        }
        const std::string path = WeiboFiles::avatarPath(KSAppFolders::writableFolder(), m_uid);
        // The picture is stored only when createDirectories returns 0. Either way the download
        // ends here and is unregistered.
        if (WeiboFiles::createDirectories((KSAppFolders::writableFolder() + "head/").c_str()) == 0)
            HttpDownload::store(status, *body, path, kMaxAvatarSize);
        if (m_centre && !ended) {
            // Schedules onAvatarsReady to run once, 0.5 s later, and queues this uid for it; an
            // ended session stores the picture but notifies nobody.
            KSDirector::sharedDirector()->getScheduler()->scheduleSelector(
                schedule_selector(TransSiteCentre::onAvatarsReady), m_centre, 0.0f, 0, kAvatarsReadyDelay,
                false);
            m_centre->queueAvatarReady(m_uid);
        }
        return false;
    }
    // Game-server answers with no centre, or from an ended session, are dropped and the object is
    // unregistered.
    if (!m_centre || !m_centre->isCurrentSession(m_session))
        return false;
    // A server error (a proxy's page when the game server cannot be reached)
    // is no answer of the game server: it goes to the retries, never counting
    // as delivered.
    if (status >= 500)
        succeeded = false;
    switch (m_kind) {
    case kAuth:
        if (succeeded && replyText)
            m_centre->onAuthReply(replyText);
        else
            m_centre->retryAuth(0);
        break;
    case kFriendsStatus:
        // A friends-status success with no body is neither delivered nor retried.
        if (succeeded && replyText)
            m_centre->onFriendsStatusReply(replyText);
        else if (!succeeded)
            m_centre->retryFriendsStatus(0);
        break;
    case kPostFriendIds:
        // Post and upload successes are delivered even without a body, so replyText may be null
        // here.
        if (succeeded)
            m_centre->onPostFriendIdsReply(replyText);
        else
            m_centre->retryPostFriendIds(0);
        break;
    case kUploadStatus:
        if (succeeded)
            m_centre->onUploadStatusReply(replyText);
        else
            m_centre->retryUploadStatus(1);
        break;
    default:
        break;
    }
    // Game-server requests always end here: any further attempt goes through the centre's retry
    // methods, not through this object.
    return false;
}

bool CTransSite::retryDownload()
{
    // m_resendCount counts failures. With kMaxResends at 5, failures 1 to 5 each schedule one
    // resend 10 s later (repeat 0), and the sixth gives up, so a download gets 6 tries in all.
    if (++m_resendCount > kMaxResends)
        return false;
    // The scheduler holds this object until the resend ran.
    KSDirector::sharedDirector()->getScheduler()->scheduleSelector(schedule_selector(CTransSite::onResend), this,
                                                                   0.0f, 0, kResendDelay, false);
    return true;
}

void CTransSite::onResend(float)
{
    // Unscheduling first keeps the selector from firing again; the registry's reference still
    // keeps this object alive through the send.
    KSDirector::sharedDirector()->getScheduler()->unscheduleSelector(schedule_selector(CTransSite::onResend), this);
    // The resend ends with its session.
    if (m_centre && !m_centre->isCurrentSession(m_session)) {
        unregister();
        return;
    }
    // A stored body makes the resend a POST again. Otherwise the stored address goes out as a GET
    // with a new time suffix.
    send(m_url, m_body.empty() ? nullptr : &m_body);
}
