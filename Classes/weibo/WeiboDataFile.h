#pragma once

#include "weibo/WeiboSaveData.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Json {
class Value;
}

// The text of "weibo.dat": one compact JSON object on one line and a newline.
// Both tokens are stored enciphered with the key-value store cipher
// ("x1:" and hexadecimal); plain tokens of older files are still read. Reading
// type-checks every member: a member of another type reads as its default,
// friends without a usable uid or with a negative position are skipped and
// positions above the last level are clamped.
class WeiboDataFile {
public:
    static constexpr int kMaxPos = 100;
    static constexpr size_t kMaxFileSize = 4 * 1024 * 1024;

    // Without a key the tokens are left out rather than stored in the clear.
    static std::string serialise(const WeiboSaveData& data, const uint32_t* key);
    static WeiboSaveData parse(const std::string& text, const uint32_t* key);

    // Written through a temporary file and a rename, readable by the owner only.
    static bool save(const std::string& path, const WeiboSaveData& data, const uint32_t* key);
    // Missing, empty, oversized or damaged files give the defaults.
    static WeiboSaveData load(const std::string& path, const uint32_t* key);

    // The same with the key-value store's key from the settings ("storeKey");
    // without one, tokens are neither written nor deciphered.
    static bool save(const std::string& path, const WeiboSaveData& data);
    static WeiboSaveData load(const std::string& path);

    // Friends of a "map" array or a status reply's "friends" array, by the
    // rules above; anything but an array gives none.
    static std::vector<FRIENDS_IN_MAP> parseFriends(const Json::Value& list);
    // One line of JSON without spaces.
    static std::string compactText(const Json::Value& value);

    static std::string encipherToken(const std::string& token, const uint32_t* key);
    // Plain text (an older file) is returned as it is; damaged text as "".
    static std::string decipherToken(const std::string& stored, const uint32_t* key);
};
