#pragma once

#include "weibo/FriendsInMap.h"

#include <cstdint>
#include <string>
#include <vector>

// What "weibo.dat" keeps of the microblog centre.
struct WeiboSaveData {
    int version = 0;
    std::string uid;        // empty when logged out
    std::string token;      // microblog access token
    std::string expires;    // the network's lifetime in seconds, as text
    int64_t loginTime = 0;  // Unix seconds of the last login of the writing run
    std::string gameToken;
    bool posted = false;          // friend ids reached the game server
    bool statusUploaded = false;  // own status reached the game server
    std::vector<FRIENDS_IN_MAP> friends;
    // Read only: the compact JSON text of the file's "map" ("null" without one).
    std::string friendsText = "null";
};
