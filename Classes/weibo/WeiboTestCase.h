#pragma once

#include "weibo/WeiboSession.h"

#include <atomic>
#include <memory>

class WeiboDriverOwner;
class WeiboTestCaseHelper;
struct WeiboTestCaseResult;

// The microblog centre's side of the native client driver: starts the
// three requests the game uses and turns their results into calls of the
// owner, on the client library's worker thread. The driver core is made with
// the first WeiboTestCase; the newest WeiboTestCase receives the results.
// Requests go with the session's token; answers to requests of another
// session than the current one are dropped (a profile's is reported
// unanswered), and nothing is asked without a token.
class WeiboTestCase {
public:
    static constexpr int kReloginCodes[] = {21301, 21314, 21315, 21316, 21317, 21327};

    WeiboTestCase();
    // Stops receiving results (waits for a call in progress).
    ~WeiboTestCase();
    WeiboTestCase(const WeiboTestCase&) = delete;
    WeiboTestCase& operator=(const WeiboTestCase&) = delete;

    void setOwner(WeiboDriverOwner* owner) { m_owner = owner; }
    // Stops receiving results; returns once a call in progress has ended.
    void stop();
    // The login whose user and token the requests go with; an empty one
    // (logged out, or the token refused) ends the previous one all the same.
    void setSession(const WeiboSession& session);

    // exchange: the number its answer is handed back with. An exchange under
    // way is cancelled: the later code replaces it.
    void requestAccessToken(const char* code, uint64_t exchange = 0);
    // Cancels the code exchanges under way (a logout).
    void cancelCodeExchanges();
    // Nothing without a user id and token: no list of someone else is ever asked for.
    void requestFriendIds();
    void requestUserInfo(const char* uid);

    void onResult(int option);

    // Answers dropped so far for being of an ended session.
    int droppedAnswers() const { return m_droppedAnswers; }

private:
    void handle(int option, const WeiboTestCaseResult& result);

    std::shared_ptr<WeiboTestCaseHelper> m_core;
    WeiboDriverOwner* m_owner = nullptr;
    std::atomic<int> m_droppedAnswers{0};
};
