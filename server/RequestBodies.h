#pragma once

#include "PlayerStatus.h"

#include <optional>
#include <string>
#include <vector>

// Checks of what players send: user ids and the two POST bodies. Anything
// outside the accepted forms gives no value.
class RequestBodies {
public:
    static constexpr size_t kMaxFriends = 2000;
    static constexpr int kMaxLevel = 100;
    static constexpr int kMaxCupCount = 100;

    // 1 to 20 decimal digits.
    static bool isUid(const std::string& text);

    // "fuids=" and uids joined by ","; duplicates dropped, order kept.
    static std::optional<std::vector<std::string>> friendIds(const std::string& body);

    // 'status={"pos":P,"gold":G,"silver":S}' with integers in range.
    static std::optional<PlayerStatus> status(const std::string& body);

private:
    // The client sends its bodies with their terminating zero byte.
    static std::string withoutTrailingNul(const std::string& body);
};
