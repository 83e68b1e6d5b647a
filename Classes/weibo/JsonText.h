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
};
