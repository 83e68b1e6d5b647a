/*
 * Overrides the game-server client's reply, retry and avatar callbacks so that none of them acts.
 * Each appends one "name:argument" string to calls, in call order, for a test to compare. Retry
 * flags appear as decimal numbers, a uid as it is, and onAvatarsReady drops its float, leaving
 * "onAvatarsReady:".
 */
#pragma once

#include "weibo/TransSiteCentre.h"

#include <string>
#include <vector>

// Records every call of the game-server client as "name:argument".
class SpyCentre : public TransSiteCentre {
public:
    void onAuthReply(const char* text) override { record("onAuthReply", text); }
    void retryAuth(int fromWorker) override { record("retryAuth", fromWorker); }
    void onFriendsStatusReply(const char* text) override { record("onFriendsStatusReply", text); }
    void retryFriendsStatus(int fromWorker) override { record("retryFriendsStatus", fromWorker); }
    void onPostFriendIdsReply(const char* text) override { record("onPostFriendIdsReply", text); }
    void retryPostFriendIds(int fromWorker) override { record("retryPostFriendIds", fromWorker); }
    void onUploadStatusReply(const char* text) override { record("onUploadStatusReply", text); }
    void retryUploadStatus(int fromWorker) override { record("retryUploadStatus", fromWorker); }
    // An empty uid records just "queueAvatarReady:".
    void queueAvatarReady(const std::string& uid) override { calls.push_back("queueAvatarReady:" + uid); }
    void onAvatarFailed(const std::string& uid) override { calls.push_back("onAvatarFailed:" + uid); }
    void onAvatarsReady(float) override { calls.push_back("onAvatarsReady:"); }

    // calls is public, so a test reads or clears it directly between steps.
    std::vector<std::string> calls;

private:
    // A null reply is written as "null", so it records exactly like the literal text "null".
    void record(const char* name, const char* text) { calls.push_back(std::string(name) + ":" + (text ? text : "null")); }
    // For example, retryAuth(1) records "retryAuth:1".
    void record(const char* name, int value) { calls.push_back(std::string(name) + ":" + std::to_string(value)); }
};
