#pragma once

#include <cstddef>
#include <string>

namespace Json {
class Value;
}

// JSON state files of the platform stand-ins, kept in "platform/" of the
// writable folder. Reads are size-capped and never throw; writes replace the
// file in one step.
class PlatformStateFile {
public:
    static constexpr size_t kMaxSize = 256 * 1024;

    // "<writable>/platform/<name>"; the folder is created when missing.
    static std::string pathFor(const std::string& name);
    // False (out untouched) when the file is missing, too large or not JSON.
    static bool read(const std::string& path, Json::Value& out);
    static bool parse(const std::string& text, Json::Value& out);
    static bool write(const std::string& path, const Json::Value& value);
};
