#pragma once

#include <string>

// Small JPEG avatars for the fake network: a disc on a plain ground, its
// colours taken from the user id, so each user's picture differs.
class FakeAvatar {
public:
    static constexpr int kSize = 32;

    // The JPEG bytes; empty when encoding fails.
    static std::string jpeg(const std::string& uid);
};
