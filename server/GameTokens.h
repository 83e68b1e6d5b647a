#pragma once

#include <string>

// Game tokens: random 128-bit values in lowercase hex. Only their digest is
// stored, so a copy of the database does not hand out logins.
class GameTokens {
public:
    static std::string create();
    static bool isWellFormed(const std::string& token);
    // SHA-256 of the token in lowercase hex.
    static std::string digest(const std::string& token);
};
