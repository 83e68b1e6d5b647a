#pragma once

#include "weibo/MicroblogClient.h"
#include "weibo/WeiboParsed.h"
#include "weibo/WeiboTestCaseResult.h"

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

    // Made on first use.
    static std::shared_ptr<WeiboTestCaseHelper> shared();
    static bool exists();
    // Ends the core (the client's worker first) once no driver holds it; the
    // process-wide centre's end and tests.
    static void destroyShared();

    WeiboTestCaseHelper();
    ~WeiboTestCaseHelper();
    WeiboTestCaseHelper(const WeiboTestCaseHelper&) = delete;
    WeiboTestCaseHelper& operator=(const WeiboTestCaseHelper&) = delete;

    MicroblogClient& client() { return m_client; }
    const std::string& redirect() const { return m_redirect; }

    void setUid(const std::string& uid);
    std::string uid();
    void setAccessToken(const std::string& token);

    // The delegate runs without the result lock; replacing or clearing it
    // waits for a call in progress.
    void setDelegate(std::function<void(int)> delegate);
    void clearDelegate();

    // Takes the stored result of the option out of the table.
    std::shared_ptr<WeiboTestCaseResult> takeResult(int option);

    void onWeiboRespComplated(int option, const std::string& text, const MicroblogAnswer& answer);
    void onWeiboRespErrored(int option, int errorCode, int subErrorCode, const MicroblogAnswer& answer);
    void onWeiboRespStoped(int option);

private:
    void registerParsers();
    void onResponseProcess(int option, const MicroblogAnswer& answer, int errorCode, int subErrorCode, int state);
    static std::string optionName(int option);

    MicroblogClient m_client;
    std::string m_uid;
    std::string m_accessToken;
    std::string m_redirect;
    std::map<int, std::shared_ptr<WeiboTestCaseResult>> m_results;
    std::map<int, WeiboParsed::Kind> m_parsers;
    std::mutex m_mutex;  // guards the results, uid and token
    std::mutex m_delegateMutex;
    std::function<void(int)> m_delegate;
};
