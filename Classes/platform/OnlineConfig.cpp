/*
 * Keeps the online values as texts by key in one lazily made shared instance. load() merges the
 * shipped defaults and then the cache, so cached keys win. loadText() merges over the current
 * values, while replaceFromText() clears them first and rewrites the cache. getInt() reads a value
 * through leadingInt.
 */
#include "platform/OnlineConfig.h"

#include "platform/PlatformStateFile.h"
#include "support/KSAppFolders.h"

#include <json/json.h>

#include <cctype>
#include <climits>
#include <cstdlib>

namespace {
OnlineConfig* g_shared = nullptr;
}

OnlineConfig* OnlineConfig::shared()
{
    if (g_shared == nullptr) {
        g_shared = new OnlineConfig();
        g_shared->load();
    }
    return g_shared;
}

void OnlineConfig::purge()
{
    delete g_shared;
    g_shared = nullptr;
}

bool OnlineConfig::load()
{
    bool any = false;
    Json::Value values;
    if (PlatformStateFile::read(kestrel::KSAppFolders::resourceFolder() + kFileName, values))
        any = merge(values) || any;
    Json::Value cached;
    if (PlatformStateFile::read(PlatformStateFile::pathFor(kFileName), cached))
        any = merge(cached) || any;
    return any;
}

bool OnlineConfig::loadText(const std::string& text)
{
    Json::Value values;
    return PlatformStateFile::parse(text, values) && merge(values);
}

bool OnlineConfig::merge(const Json::Value& object)
{
    if (!object.isObject())
        return false;
    for (const std::string& key : object.getMemberNames()) {
        const Json::Value& value = object[key];
        if (value.isString()) {
            m_values[key] = value.asString();
        } else if (value.isBool()) {
            m_values[key] = value.asBool() ? "1" : "0";
        } else if (value.isInt64()) {
            m_values[key] = std::to_string(value.asInt64());
        } else if (value.isUInt64()) {
            m_values[key] = std::to_string(value.asUInt64());
        } else if (value.isDouble()) {
            // Doubles are stored as their JSON text from the default writer, so 2.5 becomes "2.5".
            m_values[key] = Json::writeString(Json::StreamWriterBuilder(), value);
        } else if (value.isObject() || value.isArray()) {
            Json::StreamWriterBuilder compact;
            compact["indentation"] = "";
            m_values[key] = Json::writeString(compact, value);
        }
        // null: no value
    }
    return true;
}

bool OnlineConfig::replaceFromText(const std::string& text)
{
    Json::Value values;
    if (!PlatformStateFile::parse(text, values) || !values.isObject())
        return false;
    // The values are cleared only after the text has proved to be an object, so a bad answer
    // leaves both the values and the cache untouched.
    m_values.clear();
    merge(values);
    PlatformStateFile::write(PlatformStateFile::pathFor(kFileName), values);
    return true;
}

void OnlineConfig::setValue(const std::string& key, const std::string& text)
{
    m_values[key] = text;
}

void OnlineConfig::clear()
{
    m_values.clear();
}

bool OnlineConfig::getValue(const std::string& key, std::string& text) const
{
    auto found = m_values.find(key);
    if (found == m_values.end())
        return false;
    text = found->second;
    return true;
}

int OnlineConfig::getInt(const std::string& key) const
{
    std::string text;
    return getValue(key, text) ? leadingInt(text) : 0;
}

int OnlineConfig::leadingInt(const std::string& text)
{
    const char* start = text.c_str();
    char* end = nullptr;
    // Parses in base 10. "42abc" gives 42, "abc" leaves end at start and gives 0, and "9999999999"
    // is clamped to INT_MAX.
    const long long value = std::strtoll(start, &end, 10);
    if (end == start)
        return 0;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

int getOnlineConfigInt(const char* key)
{
    // A null key reads as 0 instead of building a string from it.
    return key != nullptr ? OnlineConfig::shared()->getInt(key) : 0;
}
