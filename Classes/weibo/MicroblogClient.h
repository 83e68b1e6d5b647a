#pragma once

#include "extensions/network/KSHttpTransferEngine.h"

#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

// One answer of the network as the client hands it to its delegates.
struct MicroblogAnswer {
    int option = 0;
    int httpStatus = 0;    // 0 when the transfer failed
    std::string text;      // the body
    std::string userData;  // what the request was given (the requested uid, the exchange's number)
    uint64_t session = 0;  // the session of the token the request was sent with
};

// The microblog network's client library: the three API calls the game
// uses, sent one after the other on an HTTP transfer engine with a worker
// thread of its own (http and https only, answers capped at 1 MiB). Each answer reaches the
// completed delegate (2xx with a body without "error_code") or the failed one,
// on the worker thread; requests still queued at shutdown reach the stopped
// delegate. The log file never receives a token, a code or the secret.
class MicroblogClient {
public:
    // Option ids of the calls.
    static constexpr int kOptionAccessToken = 1;
    static constexpr int kOptionUserShow = 44;
    static constexpr int kOptionBilateralIds = 66;

    static constexpr size_t kMaxAnswerSize = 1024 * 1024;
    static constexpr long kTimeoutSeconds = 15;

    using Completed = std::function<void(int option, const std::string& text, const MicroblogAnswer& answer)>;
    using Failed = std::function<void(int option, int errorCode, int subErrorCode, const MicroblogAnswer& answer)>;
    using Stopped = std::function<void(int option)>;

    // Engines come from the factory (libcurl unless given).
    explicit MicroblogClient(kestrel::extension::KSHttpTransferEngineFactory factory = {});
    ~MicroblogClient();
    MicroblogClient(const MicroblogClient&) = delete;
    MicroblogClient& operator=(const MicroblogClient&) = delete;

    // False when the transfer engine cannot run.
    bool startup();
    // Ends the worker; queued requests are reported as stopped.
    void shutdown();

    // apiBase: scheme and host (and port), e.g. "https://api.example.com".
    void setApiBase(const std::string& apiBase);
    void setAppKey(const std::string& key, const std::string& secret);
    // The token of the requests from now on, and the session number their
    // answers carry. Requests of another session end as failed, unsent or
    // cancelled under way.
    void setAccessToken(const std::string& token, uint64_t session = 0);

    void setDelegates(Completed completed, Failed failed, Stopped stopped);
    void clearDelegates();

    // Opens (appends to) the log file.
    void openLog(const std::string& path, const std::string& module);
    void log(const std::string& line);

    // userData comes back with the answer. The code's exchange replaces one
    // under way: that one ends, cancelled, rather than hold this one back.
    void requestAccessToken(const std::string& code, const std::string& redirect, const std::string& userData = "");
    // Ends every code exchange under way or waiting its turn, as failed.
    void cancelAccessTokenRequests();
    // Calls about a user go with the access token of the moment; without one
    // (none yet, or refused meanwhile) nothing is sent or reported: false.
    bool requestBilateralIds(const std::string& uid);
    bool requestUserShow(const std::string& uid);

private:
    struct Pending {
        int option = 0;
        std::string userData;
        uint64_t session = 0;
        std::string body;
        bool tooLarge = false;
    };

    // Cancels the requests under way or queued that `ended` picks (lock held).
    void cancelPending(const std::function<bool(const Pending&)>& ended);
    // A call about one user, with the access token of the moment; false when there is none.
    bool sendForUser(int option, const char* path, const std::string& uid);
    void send(int option, const std::string& url, const std::string& form, const std::string& userData,
              uint64_t session = 0);
    size_t onWrite(uint32_t id, const char* data, size_t size);
    bool onStarted(uint32_t id);
    void onFinished(uint32_t id, int failed, int status);

    kestrel::extension::KSHttpTransferEngineFactory m_factory;
    std::shared_ptr<kestrel::extension::KSHttpTransferEngine> m_engine;
    // Recursive: an engine may report on the thread that starts a request.
    std::recursive_mutex m_mutex;  // guards everything below
    std::map<uint32_t, Pending> m_pending;
    std::string m_apiBase;
    std::string m_appKey;
    std::string m_appSecret;
    std::string m_accessToken;
    uint64_t m_session = 0;
    Completed m_completed;
    Failed m_failed;
    Stopped m_stopped;
    std::mutex m_logMutex;
    std::ofstream m_log;
    std::string m_module;
};
