#pragma once

#include <cstdint>
#include <string>

// One microblog friend's progress as the game server reports it.
struct FRIENDS_IN_MAP {
    std::string uid;
    int pos = 0;     // highest opened level, 0..100
    int gold = 0;    // levels with the top cup
    int silver = 0;  // levels with all missions
    int64_t dateline = 0;
    bool placed = false;
    int infoState = 0;
};
