/*
 * Wraps one transfer engine. startup creates it and wires its callbacks. send starts each request
 * and records it in m_pending under the engine's id. The worker then calls onStarted, onWrite and
 * onFinished, which check the session, gather the body and pass the answer to the completed or
 * failed delegate. Key, token and address are read under m_mutex when a request is built.
 * Delegates are copied out and called with the lock released. A user request carries the session
 * of the token it was sent with, so setAccessToken can cancel those of an ended session.
 */
#include "weibo/MicroblogClient.h"

#include "weibo/UrlEscape.h"
#include "weibo/WeiboParsed.h"

#include "extensions/network/KSCurlHttpEngine.h"

#include <json/json.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <vector>

using namespace kestrel::extension;

MicroblogClient::MicroblogClient(KSHttpTransferEngineFactory factory)
    : m_factory(factory ? std::move(factory) : KSHttpTransferEngineFactory(KSCurlHttpEngine::create))
{
}

MicroblogClient::~MicroblogClient()
{
    // Unregisters the engine's callbacks, which capture this, before the members they touch are
    // destroyed.
    shutdown();
}

bool MicroblogClient::startup()
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        // Already started: true, with no second engine.
        if (m_engine)
            return true;
    }
    // The engine's callbacks take this client's lock while holding the
    // engine's: registering them must not happen under this client's lock.
    auto engine = m_factory();
    // With no engine, m_engine stays empty and every send is refused.
    if (!engine || !engine->init())
        return false;
    KSHttpTransferCallbacks callbacks;
    callbacks.onWrite = [this](uint32_t id, const char* data, size_t size, size_t count) {
        // The engine reports size and count as fwrite does; the product is the byte count, e.g. 1
        // × 512 gives 512.
        return onWrite(id, data, size * count);
    };
    callbacks.onStarted = [this](uint32_t id) { return onStarted(id); };
    callbacks.onWillRelease = [this](uint32_t id, int failed, int status) { onFinished(id, failed, status); };
    engine->registerCallbacks(callbacks);
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        // Checked again because another thread may have set m_engine between the two locks. The
        // engine that lost is torn down below, and the call still reports true.
        if (!m_engine) {
            m_engine = engine;
            return true;
        }
    }
    // Another thread started the client meanwhile.
    engine->unregisterCallbacks();
    engine->shutdown();
    return true;
}

void MicroblogClient::shutdown()
{
    std::shared_ptr<KSHttpTransferEngine> engine;
    std::map<uint32_t, Pending> pending;
    Stopped stopped;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        // Taken out under the lock so the engine shutdown and the stopped delegate run without it.
        // A second shutdown finds m_engine empty and returns at once.
        engine.swap(m_engine);
        pending.swap(m_pending);
        stopped = m_stopped;
    }
    if (!engine)
        return;
    engine->unregisterCallbacks();
    engine->shutdown();
    // Each request still recorded gets the stopped delegate in effect when shutdown began, with
    // its option only.
    for (const auto& entry : pending) {
        if (stopped)
            stopped(entry.second.option);
    }
}

void MicroblogClient::setApiBase(const std::string& apiBase)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_apiBase = apiBase;
    while (!m_apiBase.empty() && m_apiBase.back() == '/')
        m_apiBase.pop_back();
}

void MicroblogClient::setAppKey(const std::string& key, const std::string& secret)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_appKey = key;
    m_appSecret = secret;
}

void MicroblogClient::setAccessToken(const std::string& token, uint64_t session)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_accessToken = token;
    m_session = session;
    // The requests of an ended session end now, as failed: one under way
    // would hold the next ones (a new login's code) back until its answer came.
    cancelPending([session](const Pending& pending) { return pending.session != 0 && pending.session != session; });
}

void MicroblogClient::cancelAccessTokenRequests()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    cancelPending([](const Pending& pending) { return pending.option == kOptionAccessToken; });
}

void MicroblogClient::cancelPending(const std::function<bool(const Pending&)>& ended)
{
    // Before startup or after shutdown there is no engine to cancel on.
    if (!m_engine)
        return;
    for (const auto& [id, pending] : m_pending) {
        if (ended(pending))
            m_engine->cancelRequest(id);
    }
}

void MicroblogClient::setDelegates(Completed completed, Failed failed, Stopped stopped)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_completed = std::move(completed);
    m_failed = std::move(failed);
    m_stopped = std::move(stopped);
}

void MicroblogClient::clearDelegates()
{
    // Empty functions: every call site tests a delegate before calling it, so later answers are
    // dropped.
    setDelegates({}, {}, {});
}

void MicroblogClient::openLog(const std::string& path, const std::string& module)
{
    std::lock_guard<std::mutex> lock(m_logMutex);
    // clear() resets the stream state left by an earlier failed open. If the new open fails, log
    // writes nothing.
    m_log.close();
    m_log.clear();
    m_log.open(path, std::ios::app);
    m_module = module;
}

void MicroblogClient::log(const std::string& line)
{
    std::lock_guard<std::mutex> lock(m_logMutex);
    if (!m_log.is_open())
        return;
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    // The reentrant form, because log runs on both the worker thread and the caller's thread.
    localtime_r(&now, &parts);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &parts);
    m_log << stamp << " [" << m_module << "] " << line << std::endl;
}

void MicroblogClient::requestAccessToken(const std::string& code, const std::string& redirect,
                                         const std::string& userData)
{
    cancelAccessTokenRequests();
    std::string form;
    std::string base;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        base = m_apiBase;
        // The secret and the code travel in the POST body, not the URL; a non-empty form makes
        // send use POST.
        form = "client_id=" + UrlEscape::encode(m_appKey) + "&client_secret=" + UrlEscape::encode(m_appSecret) +
               "&grant_type=authorization_code&code=" + UrlEscape::encode(code) + "&redirect_uri=" + UrlEscape::encode(redirect);
    }
    // Sent with session 0, so setAccessToken never cancels the exchange; only
    // cancelAccessTokenRequests does.
    send(kOptionAccessToken, base + "/oauth2/access_token", form, userData);
}

// The address is read under the lock; send() runs without it, so a refusal
// reaches the failed delegate with no lock of this client held.
bool MicroblogClient::requestBilateralIds(const std::string& uid)
{
    return sendForUser(kOptionBilateralIds, "/2/friendships/friends/bilateral/ids.json", uid);
}

bool MicroblogClient::requestUserShow(const std::string& uid)
{
    return sendForUser(kOptionUserShow, "/2/users/show.json", uid);
}

bool MicroblogClient::sendForUser(int option, const char* path, const std::string& uid)
{
    std::string url;
    uint64_t session = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        // The caller's look at the token is no promise: a refusal on the
        // worker thread may have emptied it since.
        if (m_accessToken.empty())
            return false;
        // The session is taken with the token that goes into the URL, so the answer carries the
        // session of that token.
        session = m_session;
        url = m_apiBase + path + "?source=" + UrlEscape::encode(m_appKey) +
              "&access_token=" + UrlEscape::encode(m_accessToken) + "&uid=" + UrlEscape::encode(uid);
    }
    send(option, url, std::string(), uid, session);
    return true;
}

void MicroblogClient::send(int option, const std::string& url, const std::string& form, const std::string& userData,
                           uint64_t session)
{
    std::unique_lock<std::recursive_mutex> lock(m_mutex);
    uint32_t id = 0;
    // An empty form means GET, anything else POST. Without an engine the request counts as
    // refused.
    const int started = m_engine ? m_engine->startRequest(id, url.c_str(), form.data(), form.size(),
                                                          form.empty() ? kKSHttpMethodGet : kKSHttpMethodPost)
                                 : kKSHttpStartRefused;
    if (started == kKSHttpStartOk) {
        // The worker reports only after this lock is given up.
        Pending& pending = m_pending[id];
        pending.option = option;
        pending.userData = userData;
        pending.session = session;
        return;
    }
    // Copied before unlocking so the refusal reaches the delegate with no lock held: error code
    // -1, status 0.
    Failed failed = m_failed;
    lock.unlock();
    log("request refused by the transfer engine");
    MicroblogAnswer answer;
    answer.option = option;
    answer.userData = userData;
    answer.session = session;
    if (failed)
        failed(option, -1, 0, answer);
}

bool MicroblogClient::onStarted(uint32_t id)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Requests go one after the other: one queued behind a slow answer may
    // come to its turn after its session has ended. It would carry the old
    // token; it ends unsent, as failed, and its session drops the answer.
    const auto found = m_pending.find(id);
    // An id not recorded, or one with session 0, always goes ahead. False ends the transfer
    // unsent.
    if (found != m_pending.end() && found->second.session != 0 && found->second.session != m_session)
        return false;
    if (m_engine) {
        // Each request gets its own 15-second connect and read timeouts.
        m_engine->setOption(id, kKSHttpOptionConnectTimeout, nullptr, kTimeoutSeconds);
        m_engine->setOption(id, kKSHttpOptionReadTimeout, nullptr, kTimeoutSeconds);
    }
    return true;
}

size_t MicroblogClient::onWrite(uint32_t id, const char* data, size_t size)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    Pending& pending = m_pending[id];
    // The cap is 1,048,576 bytes: a body of 1,048,000 plus a 1,000-byte chunk goes over it, so the
    // request is marked too large and the write returns 0.
    if (pending.body.size() + size > kMaxAnswerSize) {
        pending.tooLarge = true;
        return 0;  // ends the transfer as a failure
    }
    pending.body.append(data, size);
    return size;
}

void MicroblogClient::onFinished(uint32_t id, int failed, int status)
{
    std::unique_lock<std::recursive_mutex> lock(m_mutex);
    const auto found = m_pending.find(id);
    // An id already reported, or cleared by shutdown's swap, reports nothing.
    if (found == m_pending.end())
        return;
    // Copied out before erasing and unlocking, so a delegate may send a new request without
    // deadlock.
    const Pending pending = found->second;
    m_pending.erase(found);
    const Completed completed = m_completed;
    const Failed failedDelegate = m_failed;
    lock.unlock();

    MicroblogAnswer answer;
    answer.option = pending.option;
    answer.httpStatus = failed ? 0 : status;
    answer.text = pending.body;
    answer.userData = pending.userData;
    answer.session = pending.session;
    // Looked for even in a 2xx body: a non-zero "error_code" makes the answer a failure.
    const int errorCode = WeiboParsed::errorCodeOf(answer.text);
    const bool good = !failed && !pending.tooLarge && status >= 200 && status <= 299 && errorCode == 0 &&
                      !answer.text.empty();
    if (good) {
        if (completed)
            completed(pending.option, answer.text, answer);
    } else if (failedDelegate) {
        // The body's error code comes first, then -1 for a failed transfer, then the HTTP status.
        // A 503 with no error_code reports 503; an empty 200 reports 200.
        failedDelegate(pending.option, errorCode != 0 ? errorCode : (failed ? -1 : status), 0, answer);
    }
}
