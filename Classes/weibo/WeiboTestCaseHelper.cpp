/*
 * Holds the process-wide driver core behind a mutex, and in each core the client library, the
 * current session, a queue of results per option id and the completion delegate. The constructor
 * reads the settings, wires the library's three callbacks, registers the parsers and then starts
 * the client; the destructor shuts the client down before clearing the tables. Each completed or
 * failed callback builds a result under m_mutex, parses it, queues it, and calls the delegate
 * outside that lock. The delegate pulls results with takeResult, and a per-thread count of
 * delegate calls lets setDelegate wait only for calls on other threads.
 */
#include "weibo/WeiboTestCaseHelper.h"

#include "weibo/WeiboOptionNames.h"

#include "support/KSAppFolders.h"
#include "support/KSSettings.h"

using kestrel::KSAppFolders;
using kestrel::KSSettings;

namespace {

// g_sharedMutex guards both g_shared and g_engineFactory.
std::mutex g_sharedMutex;
std::shared_ptr<WeiboTestCaseHelper> g_shared;
// The factory is read only when a core is made, so a change reaches only cores made after
// destroyShared.
kestrel::extension::KSHttpTransferEngineFactory g_engineFactory;
// Delegate calls in progress on this thread (a refusal nests one in another).
thread_local int t_delegateCalls = 0;

}  // namespace

std::shared_ptr<WeiboTestCaseHelper> WeiboTestCaseHelper::shared()
{
    std::lock_guard<std::mutex> lock(g_sharedMutex);
    // Only the first caller makes the core; later callers share the same one until destroyShared.
    if (!g_shared)
        g_shared = std::make_shared<WeiboTestCaseHelper>(g_engineFactory);
    return g_shared;
}

bool WeiboTestCaseHelper::exists()
{
    std::lock_guard<std::mutex> lock(g_sharedMutex);
    return g_shared != nullptr;
}

void WeiboTestCaseHelper::destroyShared()
{
    std::shared_ptr<WeiboTestCaseHelper> core;
    {
        std::lock_guard<std::mutex> lock(g_sharedMutex);
        // The core is swapped out under the lock but released when core leaves scope, after
        // unlocking. If this was the last holder, the client's shutdown runs without g_sharedMutex
        // held; other holders keep the core alive.
        core.swap(g_shared);
    }
}

void WeiboTestCaseHelper::setEngineFactory(kestrel::extension::KSHttpTransferEngineFactory factory)
{
    std::lock_guard<std::mutex> lock(g_sharedMutex);
    g_engineFactory = std::move(factory);
}

WeiboTestCaseHelper::WeiboTestCaseHelper(kestrel::extension::KSHttpTransferEngineFactory factory)
    : m_client(std::move(factory))
{
    KSSettings* settings = KSSettings::shared();
    // The redirect and API base fall back to a local address. Key and secret are read with no
    // default given here.
    m_redirect = settings->getString("microblog.redirect", "http://127.0.0.1:8090/sina2/callback");
    m_client.setApiBase(settings->getString("microblog.apiBase", "http://127.0.0.1:8090"));
    m_client.setAppKey(settings->getString("microblog.appKey"), settings->getString("microblog.appSecret"));
    // The callbacks capture this; the destructor's shutdown comes before any member is cleared.
    m_client.setDelegates(
        [this](int option, const std::string& text, const MicroblogAnswer& answer) {
            onWeiboRespComplated(option, text, answer);
        },
        [this](int option, int code, int subCode, const MicroblogAnswer& answer) {
            onWeiboRespErrored(option, code, subCode, answer);
        },
        [this](int option) { onWeiboRespStoped(option); });
    // The parsers are registered before startup, so the first answer finds them.
    registerParsers();
    m_client.openLog(KSAppFolders::writableFolder() + kLogName, kModule);
    m_client.startup();
}

WeiboTestCaseHelper::~WeiboTestCaseHelper()
{
    // No library callback runs once the client is shut down.
    m_client.shutdown();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_results.clear();
    m_parsers.clear();
}

void WeiboTestCaseHelper::registerParsers()
{
    // The client library makes three calls; the id list (66) has no parser.
    m_parsers[MicroblogClient::kOptionAccessToken] = WeiboParsed::Kind::OAuth;
    m_parsers[MicroblogClient::kOptionUserShow] = WeiboParsed::Kind::User;
}

std::string WeiboTestCaseHelper::optionName(int option)
{
    return WeiboOptionNames::kPrefix + WeiboOptionNames::name(option);
}

void WeiboTestCaseHelper::setSession(const WeiboSession& session)
{
    // The client first: no answer can come back tagged with a session not yet known here.
    m_client.setAccessToken(session.token, session.id);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_session = session;
}

WeiboSession WeiboTestCaseHelper::session()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_session;
}

void WeiboTestCaseHelper::setDelegate(std::function<void(int)> delegate)
{
    std::unique_lock<std::mutex> lock(m_delegateMutex);
    // An empty function stores null, so callDelegate returns without calling anything.
    m_delegate = delegate ? std::make_shared<const std::function<void(int)>>(std::move(delegate)) : nullptr;
    // A call of this thread's own (the delegate replacing itself) is not waited for.
    m_delegateCallEnded.wait(lock, [this] { return m_delegateCalls <= t_delegateCalls; });
}

void WeiboTestCaseHelper::clearDelegate()
{
    setDelegate({});
}

void WeiboTestCaseHelper::callDelegate(int option)
{
    // The shared_ptr is copied under the lock, so replacing m_delegate during the call does not
    // destroy the function still running.
    std::shared_ptr<const std::function<void(int)>> delegate;
    {
        std::lock_guard<std::mutex> lock(m_delegateMutex);
        if (!m_delegate)
            return;
        delegate = m_delegate;
        ++m_delegateCalls;
    }
    // This per-thread count is what setDelegate compares against. A nested call from a refusal
    // raises it again.
    ++t_delegateCalls;
    (*delegate)(option);
    --t_delegateCalls;
    {
        std::lock_guard<std::mutex> lock(m_delegateMutex);
        --m_delegateCalls;
    }
    // The notification comes after the count drops, so setDelegate waiters recheck their
    // predicate.
    m_delegateCallEnded.notify_all();
}

std::shared_ptr<WeiboTestCaseResult> WeiboTestCaseHelper::takeResult(int option)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_results.find(option);
    if (found == m_results.end())
        return nullptr;
    // A deque left in the map always holds a result, because an emptied one is erased below.
    auto result = found->second.front();
    found->second.pop_front();
    if (found->second.empty())
        m_results.erase(found);
    return result;
}

void WeiboTestCaseHelper::onWeiboRespComplated(int option, const std::string&, const MicroblogAnswer& answer)
{
    m_client.log("onWeiboRespComplated| Option Id: " + optionName(option));
    onResponseProcess(option, answer, 0, 0, WeiboTestCaseResult::kCompleted);
}

void WeiboTestCaseHelper::onWeiboRespErrored(int option, int errorCode, int subErrorCode,
                                             const MicroblogAnswer& answer)
{
    m_client.log("onWeiboRespErrored| Option Id: " + optionName(option) + " | error code: " +
                 std::to_string(errorCode) + " | sub error Code: " + std::to_string(subErrorCode));
    onResponseProcess(option, answer, errorCode, subErrorCode, WeiboTestCaseResult::kFailed);
}

// Stopped callbacks are only logged: no result is stored and the delegate is not called.
void WeiboTestCaseHelper::onWeiboRespStoped(int option)
{
    m_client.log("onWeiboRespStoped| Option Id: " + optionName(option));
}

void WeiboTestCaseHelper::onResponseProcess(int option, const MicroblogAnswer& answer, int errorCode,
                                            int subErrorCode, int state)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto result = std::make_shared<WeiboTestCaseResult>();
        result->state = state;
        result->errorCode = errorCode;
        result->subErrorCode = subErrorCode;
        result->text = answer.text;
        result->userData = answer.userData;
        result->session = answer.session;
        // Completed answers parse as the option's kind. Failed ones always parse as an API error,
        // whatever the option.
        if (state == WeiboTestCaseResult::kCompleted) {
            const auto parser = m_parsers.find(option);
            if (parser != m_parsers.end())
                result->parsed = WeiboParsed::parse(parser->second, answer.text);
            else
                m_client.log("onResponseProcess| Warning: cannot find parsing object! Option id:" +
                             std::to_string(option));
        } else {
            result->parsed = WeiboParsed::parse(WeiboParsed::Kind::ApiError, answer.text);
        }
        auto& waiting = m_results[option];
        // With 64 already waiting, the oldest is dropped, so an option's 65th untaken result
        // evicts its first.
        if (waiting.size() >= kMaxResultsPerOption)
            waiting.pop_front();
        waiting.push_back(result);
    }
    // The delegate runs after m_mutex is released, because it calls takeResult, which locks
    // m_mutex.
    callDelegate(option);
}
