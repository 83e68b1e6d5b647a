#pragma once

#include "base/KSObject.h"

#include <cstdint>
#include <string>

// Where CTransSite hands the game server's replies and failures: the
// microblog centre. Every call comes on the main thread. A text is the
// zero-terminated body; null means the answer had no body.
class TransSiteCentre : public kestrel::KSObject {
public:
    // Whether the login a game-server request was made for is still the
    // current one; the answers of an ended one are not handed over.
    virtual bool isCurrentSession(uint64_t) const { return true; }
    virtual void onAuthReply(const char* text) = 0;
    virtual void retryAuth(int fromWorker) = 0;
    virtual void onFriendsStatusReply(const char* text) = 0;
    virtual void retryFriendsStatus(int fromWorker) = 0;
    virtual void onPostFriendIdsReply(const char* text) = 0;
    virtual void retryPostFriendIds(int fromWorker) = 0;
    virtual void onUploadStatusReply(const char* text) = 0;
    virtual void retryUploadStatus(int fromWorker) = 0;
    // An avatar file was written for the user.
    virtual void queueAvatarReady(const std::string& uid) = 0;
    // The user's avatar could not be had: its download used up its resends.
    virtual void onAvatarFailed(const std::string& uid) = 0;
    // Scheduled once on the main scheduler 0.5 s after an avatar arrived.
    virtual void onAvatarsReady(float dt) = 0;
};
