#pragma once

#include <json/value.h>

#include <string>

// Reads JSON text from files and answers of the microblog code. The reader
// throws on over-deep nesting; here that is just text that does not read.
class JsonText {
public:
    static constexpr int kMaxDepth = 64;

    // False (and out left null) when the text is not JSON.
    static bool parse(const std::string& text, Json::Value& out, bool allowComments = false);
    // A game-server reply: -1 when the text is null or no JSON object, 1 when
    // its "error_code" is an integer above 0, else 0. out holds the value read.
    static int errorCode(const char* text, Json::Value& out);
    // A member as text: strings as they are, whole numbers in decimal, else "".
    static std::string textOf(const Json::Value& value);
};
