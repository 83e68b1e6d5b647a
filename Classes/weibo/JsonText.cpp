/*
 * Wraps jsoncpp's CharReader with a nesting limit and catches its exceptions, so bad text is a
 * plain false; adds helpers for game-server replies.
 */
#include "weibo/JsonText.h"

#include <json/reader.h>

#include <exception>
#include <memory>

bool JsonText::parse(const std::string& text, Json::Value& out, bool allowComments)
{
    Json::CharReaderBuilder builder;
    builder["allowComments"] = allowComments;
    builder["collectComments"] = false;
    builder["stackLimit"] = kMaxDepth;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    try {
        if (!reader->parse(text.data(), text.data() + text.size(), &value, nullptr))
            return false;
    } catch (const std::exception&) {
        return false;
    }
    // out is written only after a complete read.
    out.swap(value);
    return true;
}

int JsonText::errorCode(const char* text, Json::Value& out)
{
    if (!text || !parse(text, out) || !out.isObject())
        return -1;
    const Json::Value& code = out["error_code"];
    // Zero, negative or non-integral codes count as no error.
    return code.isIntegral() && code.asLargestInt() > 0 ? 1 : 0;
}

std::string JsonText::textOf(const Json::Value& value)
{
    if (value.isString())
        return value.asString();
    // Unsigned is tried first so values above the signed 64-bit range still print; negatives fall
    // to the signed case.
    if (value.isUInt64())
        return std::to_string(value.asUInt64());
    if (value.isInt64())
        return std::to_string(value.asInt64());
    return std::string();
}
