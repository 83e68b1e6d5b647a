#pragma once

#include "save/SaveReader.h"

#include <map>
#include <string>

// Reads a store file of another device privately, without touching the
// shared store: a damaged copy is refused before any value is used.
class CopySaveReader : public SaveReader {
public:
    // Copies come from outside; larger files are refused.
    static constexpr long kMaxCopySize = 4L * 1024 * 1024;

    // False when the file is missing, too large, not deciphered with the
    // store key, or not a store.
    bool open(const std::string& path);

    int getInt(const char* key, int defaultValue) override;
    bool getBool(const char* key, bool defaultValue) override;
    double getDouble(const char* key, double defaultValue) override;

private:
    const std::string* find(const char* key) const;

    std::map<std::string, std::string> m_values;
};
