#pragma once

#include "PlayerStatus.h"

#include <cstdint>
#include <string>

// A friend's last upload as the status reply lists it.
struct FriendStatus {
    std::string uid;
    PlayerStatus status;
    int64_t dateline = 0;  // Unix seconds of the upload
};
