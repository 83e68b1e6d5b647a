#pragma once

#include <map>
#include <string>

namespace Json {
class Value;
}

// Online configuration values: texts by key. Defaults ship as
// "online_config.json" in the resource folder; a cache of the last delivered
// values in the writable folder's "platform/online_config.json" is laid over
// them. Values are outside input: files are size-capped, only strings,
// numbers and booleans become values (objects and arrays are kept as compact
// JSON text), and nothing else is done with them.
class OnlineConfig {
public:
    static constexpr const char* kFileName = "online_config.json";

    static OnlineConfig* shared();
    // Forgets the singleton (tests).
    static void purge();

    // Reads the shipped defaults, then the cache; true when either was read.
    bool load();
    // Lays the values of a JSON object text over the current ones.
    bool loadText(const std::string& text);
    // A fetched set: a JSON object text replaces every value and is written
    // as the new cache; anything else keeps the values and the cache.
    bool replaceFromText(const std::string& text);
    void setValue(const std::string& key, const std::string& text);
    void clear();

    // False when the key has no value.
    bool getValue(const std::string& key, std::string& text) const;
    // The leading decimal integer of the value, clamped to the int range;
    // 0 when the key has no value or its text does not begin with a number.
    int getInt(const std::string& key) const;

    // The reading rule of getInt on any text.
    static int leadingInt(const std::string& text);

private:
    bool merge(const Json::Value& object);

    std::map<std::string, std::string> m_values;
};

// The online value of a key read as an integer (0 when missing).
int getOnlineConfigInt(const char* key);
