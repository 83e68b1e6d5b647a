#pragma once

#include <cstdint>

// What the native client driver calls in the microblog centre. Every call
// comes on the client library's worker thread, except that a profile asked
// while the driver has no token is reported at once on the asking thread;
// the centre hands work to the main thread itself. Answers of a session that
// has ended reach the centre only as unanswered profiles.
class WeiboDriverOwner {
public:
    virtual ~WeiboDriverOwner() = default;

    virtual void startLogin() = 0;
    // The network refused the access token of the session.
    virtual void onTokenRejected(uint64_t session) = 0;
    virtual void onLoginSuccess(const char* uid, const char* token, const char* expires, int refreshMap) = 0;
    // The answer of code exchange `exchange`: the login it brings, or a
    // refusal that asks for the login page again. An owner that numbers its
    // exchanges ignores one that is no longer the latest.
    virtual void onCodeExchanged(uint64_t, const char* uid, const char* token, const char* expires)
    {
        onLoginSuccess(uid, token, expires, 1);
    }
    virtual void onCodeRefused(uint64_t) { startLogin(); }
    // always 1 posts even when the list equals the one posted last.
    virtual void postFriendIds(const char* text, int always) = 0;
    virtual void retryFriendIds(int fromWorker) = 0;
    virtual void onUserInfo(const char* uid, const char* name, const char* picture) = 0;
    virtual void onUserInfoFailed(const char* uid, int fromWorker) = 0;
    // The profile request of uid ended without an answer for the current
    // login: refused for its access token, sent for a session since ended,
    // or not sent for want of a token. Not that user's failure: it is asked
    // again once there is a token, if still wanted.
    virtual void onUserInfoUnanswered(const char* uid) = 0;
};
