#pragma once

// What the native client driver calls in the microblog centre. Every call
// comes on the client library's worker thread; the centre hands work to the
// main thread itself.
class WeiboDriverOwner {
public:
    virtual ~WeiboDriverOwner() = default;

    virtual void startLogin() = 0;
    // The network refused the saved access token.
    virtual void onTokenRejected() = 0;
    virtual void onLoginSuccess(const char* uid, const char* token, const char* expires, int refreshMap) = 0;
    // always 1 posts even when the list equals the one posted last.
    virtual void postFriendIds(const char* text, int always) = 0;
    virtual void retryFriendIds(int fromWorker) = 0;
    virtual void onUserInfo(const char* uid, const char* name, const char* picture) = 0;
    virtual void onUserInfoFailed(const char* uid, int fromWorker) = 0;
    // The profile request of uid was refused for its access token: not that
    // user's failure, the request is to be made again with a new login.
    virtual void onUserInfoTokenRefused(const char* uid) = 0;
};
