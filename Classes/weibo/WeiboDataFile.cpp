/*
 * Converts saved login data to and from one line of JSON, enciphering both tokens with a 128-bit
 * key. serialise and parse are the core pair. save and load add the file step, and their key-less
 * overloads fetch the key from the settings. Each read member is type-checked by a small helper
 * that gives a default on any mismatch. parseFriends filters and clamps friend entries for both
 * the file and other callers.
 */
#include "weibo/WeiboDataFile.h"

#include "weibo/JsonText.h"
#include "weibo/WeiboFiles.h"

#include "support/KSSettings.h"
#include "support/KSStoreFile.h"
#include "support/KSUserDefault.h"

#include <json/json.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>

using kestrel::KSStoreFile;

namespace {

constexpr const char* kCipherPrefix = "x1:";

std::string textOf(const Json::Value& value)
{
    return value.isString() ? value.asString() : std::string();
}

int64_t integerOf(const Json::Value& value)
{
    // A number that does not fit in 64 bits, or any non-number, reads as 0.
    return value.isInt64() ? value.asInt64() : 0;
}

int smallIntegerOf(const Json::Value& value)
{
    // Unlike integerOf, a value beyond int range also reads as 0.
    return value.isInt() ? value.asInt() : 0;
}

bool flagOf(const Json::Value& value)
{
    return value.isBool() && value.asBool();
}

// A uid stored as text, or as a whole number by an older writer.
std::string uidOf(const Json::Value& value)
{
    if (value.isString())
        return value.asString();
    if (value.isUInt64())
        return std::to_string(value.asUInt64());
    return {};
}

// The store key from the settings, or null when there is none.
const uint32_t* settingsKey(uint32_t key[4])
{
    // Returns a pointer into the caller's array, so the array must outlive every use of the
    // result. The save and load overloads below keep it on their own stack for the whole call.
    return kestrel::KSSettings::shared()->getKey128(kestrel::KSUserDefault::kStoreKeySetting, key) ? key : nullptr;
}

std::string compact(const Json::Value& value)
{
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    writer["emitUTF8"] = true;
    return Json::writeString(writer, value);
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

}  // namespace

std::string WeiboDataFile::encipherToken(const std::string& token, const uint32_t* key)
{
    // An empty token or a missing key gives "", so no token is ever written in the clear.
    if (token.empty() || !key)
        return {};
    static const char kDigits[] = "0123456789abcdef";
    std::string text = kCipherPrefix;
    // Each enciphered byte becomes two lowercase hex digits after the prefix. For example, byte
    // 0xA7 becomes "a7".
    for (const unsigned char byte : KSStoreFile::encipher(token, key)) {
        text.push_back(kDigits[byte >> 4]);
        text.push_back(kDigits[byte & 0x0f]);
    }
    return text;
}

std::string WeiboDataFile::decipherToken(const std::string& stored, const uint32_t* key)
{
    const size_t prefixLength = std::char_traits<char>::length(kCipherPrefix);
    // Text without the prefix is taken as a plain token from an older file and returned unchanged.
    // This also covers "".
    if (stored.compare(0, prefixLength, kCipherPrefix) != 0)
        return stored;
    const std::string hex = stored.substr(prefixLength);
    // The hex must be a whole number of 16-digit groups (8 bytes each). This also makes the length
    // even, so reading hex[i + 1] stays in bounds.
    if (!key || hex.empty() || hex.size() % 16 != 0)
        return {};
    std::vector<unsigned char> bytes;
    for (size_t i = 0; i < hex.size(); i += 2) {
        // Only lowercase digits are accepted, matching encipherToken's output. Any other character
        // rejects the whole token.
        const int high = hexValue(hex[i]);
        const int low = hexValue(hex[i + 1]);
        if (high < 0 || low < 0)
            return {};
        bytes.push_back(static_cast<unsigned char>(high << 4 | low));
    }
    return KSStoreFile::decipher(bytes, key);
}

std::string WeiboDataFile::serialise(const WeiboSaveData& data, const uint32_t* key)
{
    Json::Value root(Json::objectValue);
    root["ver"] = data.version;
    root["myuid"] = data.uid;
    root["token"] = encipherToken(data.token, key);
    root["expires"] = data.expires;
    root["begain"] = Json::Int64(data.loginTime);
    root["mirta_token"] = encipherToken(data.gameToken, key);
    root["posted"] = data.posted;
    root["upedinfo"] = data.statusUploaded;
    for (const FRIENDS_IN_MAP& entry : data.friends) {
        Json::Value item(Json::objectValue);
        item["dateline"] = Json::Int64(entry.dateline);
        item["gold"] = entry.gold;
        item["pos"] = entry.pos;
        item["silver"] = entry.silver;
        item["uid"] = entry.uid;
        // Appending to a missing "map" member turns it into an array. With no friends, "map" is
        // left out and reads back as an empty list.
        root["map"].append(std::move(item));
    }
    // The trailing newline keeps the file one line long.
    return compact(root) + "\n";
}

WeiboSaveData WeiboDataFile::parse(const std::string& text, const uint32_t* key)
{
    WeiboSaveData data;
    Json::Value root;
    if (!JsonText::parse(text, root, true) || !root.isObject())
        return data;

    data.version = smallIntegerOf(root["ver"]);
    data.uid = textOf(root["myuid"]);
    data.token = decipherToken(textOf(root["token"]), key);
    data.expires = textOf(root["expires"]);
    data.loginTime = integerOf(root["begain"]);
    data.gameToken = decipherToken(textOf(root["mirta_token"]), key);
    data.posted = flagOf(root["posted"]);
    data.statusUploaded = flagOf(root["upedinfo"]);
    const Json::Value& map = root["map"];
    // friendsText keeps the raw "map" as read, including entries that parseFriends drops below.
    data.friendsText = compact(map);
    data.friends = parseFriends(map);
    return data;
}

std::vector<FRIENDS_IN_MAP> WeiboDataFile::parseFriends(const Json::Value& list)
{
    std::vector<FRIENDS_IN_MAP> friends;
    if (!list.isArray())
        return friends;
    for (const Json::Value& item : list) {
        if (!item.isObject() || !item["pos"].isInt())
            continue;
        FRIENDS_IN_MAP entry;
        entry.uid = uidOf(item["uid"]);
        entry.pos = item["pos"].asInt();
        // A negative position or a uid that is not 1 to 20 digits skips the entry. A uid written
        // as a number by an older writer was already turned into text by uidOf.
        if (entry.pos < 0 || !WeiboFiles::isSafeUid(entry.uid))
            continue;
        // Positions above kMaxPos are clamped rather than dropped. For example, 150 becomes 100.
        entry.pos = std::min(entry.pos, kMaxPos);
        entry.gold = smallIntegerOf(item["gold"]);
        entry.silver = smallIntegerOf(item["silver"]);
        entry.dateline = integerOf(item["dateline"]);
        friends.push_back(std::move(entry));
    }
    return friends;
}

std::string WeiboDataFile::compactText(const Json::Value& value)
{
    return compact(value);
}

bool WeiboDataFile::save(const std::string& path, const WeiboSaveData& data, const uint32_t* key)
{
    return WeiboFiles::writePrivateFile(path, serialise(data, key));
}

WeiboSaveData WeiboDataFile::load(const std::string& path, const uint32_t* key)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return {};
    std::string text;
    char chunk[4096];
    // The loop also runs when the last read came up short, because gcount then still reports the
    // bytes read. A final chunk of 1000 bytes is therefore kept.
    while (file.read(chunk, sizeof chunk) || file.gcount() > 0) {
        text.append(chunk, static_cast<size_t>(file.gcount()));
        // The size is checked after each chunk, so at most one chunk past the limit is ever held
        // before defaults are returned.
        if (text.size() > kMaxFileSize)
            return {};
    }
    return parse(text, key);
}

bool WeiboDataFile::save(const std::string& path, const WeiboSaveData& data)
{
    uint32_t key[4];
    return save(path, data, settingsKey(key));
}

WeiboSaveData WeiboDataFile::load(const std::string& path)
{
    uint32_t key[4];
    return load(path, settingsKey(key));
}
