#pragma once

#include <memory>
#include <string>

// A network answer read by one of the driver's parsers.
struct WeiboParsed {
    enum class Kind { OAuth, User, ApiError };

    Kind kind = Kind::ApiError;
    // OAuth result.
    std::string accessToken;
    std::string uid;
    std::string expiresIn;
    // User.
    std::string id;
    std::string name;
    std::string picture;
    // API error.
    int errorCode = 0;
    std::string error;
    std::string request;

    // Reads the text as the kind; members the text lacks stay empty.
    static std::shared_ptr<WeiboParsed> parse(Kind kind, const std::string& text);
    // "error_code" of an answer text: a number, or a text read as one; 0 when
    // absent or not JSON.
    static int errorCodeOf(const std::string& text);
};
