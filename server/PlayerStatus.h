#pragma once

// A player's uploaded progress: highest opened level and cup counts.
struct PlayerStatus {
    int pos = 0;
    int gold = 0;
    int silver = 0;
};
