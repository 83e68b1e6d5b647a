/*
 * Parses the two POST bodies after dropping one trailing zero byte: the friend list by splitting
 * on commas, and the status as a strict JSON object after its prefix. Any part out of form makes
 * the whole body give no value rather than a partial one.
 */
#include "RequestBodies.h"

#include <json/json.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <unordered_set>

namespace {

const std::string kFriendIdsPrefix = "fuids=";
const std::string kStatusPrefix = "status=";

// A missing field reads as null, which is not an int; a value not held as an int or outside [low,
// high] also gives nothing.
std::optional<int> integerIn(const Json::Value& object, const char* name, int low, int high)
{
    const Json::Value& value = object[name];
    if (!value.isInt())
        return std::nullopt;
    const int number = value.asInt();
    if (number < low || number > high)
        return std::nullopt;
    return number;
}

}  // namespace

bool RequestBodies::isUid(const std::string& text)
{
    // Only ASCII digits are allowed: no sign and no blanks.
    return !text.empty() && text.size() <= 20 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string RequestBodies::withoutTrailingNul(const std::string& body)
{
    if (!body.empty() && body.back() == '\0')
        return body.substr(0, body.size() - 1);
    return body;
}

std::optional<std::vector<std::string>> RequestBodies::friendIds(const std::string& body)
{
    const std::string text = withoutTrailingNul(body);
    if (text.compare(0, kFriendIdsPrefix.size(), kFriendIdsPrefix) != 0)
        return std::nullopt;

    std::vector<std::string> uids;
    std::unordered_set<std::string> seen;
    size_t start = kFriendIdsPrefix.size();
    // A bare "fuids=" is an empty list, while "fuids=," or a trailing comma gives an empty uid,
    // and the body fails.
    if (start == text.size())
        return uids;
    while (true) {
        const size_t comma = text.find(',', start);
        // When no comma is left, the npos length takes the rest of the text.
        const std::string uid = text.substr(start, comma == std::string::npos ? comma : comma - start);
        if (!isUid(uid))
            return std::nullopt;
        if (seen.insert(uid).second) {
            // The limit counts distinct uids: after 2000 distinct ones a repeat still passes, but
            // a 2001st new one fails.
            if (uids.size() == kMaxFriends)
                return std::nullopt;
            uids.push_back(uid);
        }
        if (comma == std::string::npos)
            return uids;
        start = comma + 1;
    }
}

std::optional<PlayerStatus> RequestBodies::status(const std::string& body)
{
    const std::string text = withoutTrailingNul(body);
    // The JSON reader would stop quietly at a zero byte.
    if (text.find('\0') != std::string::npos ||
        text.compare(0, kStatusPrefix.size(), kStatusPrefix) != 0)
        return std::nullopt;

    Json::CharReaderBuilder builder;
    Json::CharReaderBuilder::strictMode(&builder.settings_);
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    // The JSON starts right after "status="; for example, status={"pos":3,"gold":1,"silver":0}
    // gives {3,1,0}.
    const char* begin = text.data() + kStatusPrefix.size();
    try {
        if (!reader->parse(begin, text.data() + text.size(), &root, nullptr) || !root.isObject())
            return std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;  // nested too deep for the reader
    }

    const auto pos = integerIn(root, "pos", 0, kMaxLevel);
    const auto gold = integerIn(root, "gold", 0, kMaxCupCount);
    const auto silver = integerIn(root, "silver", 0, kMaxCupCount);
    if (!pos || !gold || !silver)
        return std::nullopt;
    return PlayerStatus{*pos, *gold, *silver};
}
