#pragma once

#include "weibo/MicroblogClient.h"
#include "weibo/WeiboParsed.h"
#include "weibo/WeiboSession.h"
#include "weibo/WeiboTestCaseResult.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

// The driver core, one per process: starts the client library with the
// application's key, receives its completed, failed and stopped callbacks on
// the library's worker thread, keeps the newest result per option id and
// tells the completion delegate. Key, secret, redirect address and API base
// come from the settings ("microblog.*"); the library's log is
// "UNIT_LOG.log" in the writable folder.
class WeiboTestCaseHelper {
public:
    static constexpr const char* kLogName = "UNIT_LOG.log";
    static constexpr const char* kModule = "vantorel-weibo";
    // Results nobody takes (no delegate) are kept up to this many per option.
    static constexpr size_t kMaxResultsPerOption = 64;

    // Made on first use.
    static std::shared_ptr<WeiboTestCaseHelper> shared();
    static bool exists();
    // Ends the core (the client's worker first) once no driver holds it; the
    // process-wide centre's end and tests.
    static void destroyShared();
    // The transfer engines of the cores made from now on; empty: libcurl. Tests.
    static void setEngineFactory(kestrel::extension::KSHttpTransferEngineFactory factory);

    // Engines from the factory (libcurl when empty).
    explicit WeiboTestCaseHelper(kestrel::extension::KSHttpTransferEngineFactory factory = {});
    ~WeiboTestCaseHelper();
    WeiboTestCaseHelper(const WeiboTestCaseHelper&) = delete;
    WeiboTestCaseHelper& operator=(const WeiboTestCaseHelper&) = delete;

    MicroblogClient& client() { return m_client; }
    const std::string& redirect() const { return m_redirect; }

    // The session whose user and token the requests go with from now on.
    void setSession(const WeiboSession& session);
    WeiboSession session();

    // The delegate is called with no lock of the core held: a refused
    // request is reported on the requesting thread, which may be inside a
    // delegate call already, or on the main thread while the worker's
    // delegate waits for it. Replacing or clearing the delegate waits for
    // the calls in progress on other threads.
    void setDelegate(std::function<void(int)> delegate);
    void clearDelegate();

    // Takes the oldest stored result of the option out of the table.
    std::shared_ptr<WeiboTestCaseResult> takeResult(int option);

    void onWeiboRespComplated(int option, const std::string& text, const MicroblogAnswer& answer);
    void onWeiboRespErrored(int option, int errorCode, int subErrorCode, const MicroblogAnswer& answer);
    void onWeiboRespStoped(int option);

private:
    void registerParsers();
    void onResponseProcess(int option, const MicroblogAnswer& answer, int errorCode, int subErrorCode, int state);
    static std::string optionName(int option);

    void callDelegate(int option);

    MicroblogClient m_client;
    WeiboSession m_session;
    std::string m_redirect;
    // Results wait in order: answers of one option may arrive on two threads
    // at once (the worker's and a refusal's), and none may replace another.
    std::map<int, std::deque<std::shared_ptr<WeiboTestCaseResult>>> m_results;
    std::map<int, WeiboParsed::Kind> m_parsers;
    std::mutex m_mutex;  // guards the results and the session
    std::mutex m_delegateMutex;  // guards the delegate and the count of its calls
    std::condition_variable m_delegateCallEnded;
    std::shared_ptr<const std::function<void(int)>> m_delegate;
    int m_delegateCalls = 0;
};
