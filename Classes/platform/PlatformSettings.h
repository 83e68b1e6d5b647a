#pragma once

#include <cstdint>
#include <string>

// The stand-ins' switches and account values (analytics key, messaging id,
// ad and offer-wall ids, server addresses). Keys with dots reach into
// nested objects. Values are never logged: several of them are secrets.
class PlatformSettings {
public:
    virtual ~PlatformSettings() = default;

    // The installed settings (the program's settings file unless replaced).
    static PlatformSettings* shared();
    // Installs a replacement (not owned); null restores the settings file.
    static void setShared(PlatformSettings* settings);

    virtual bool has(const std::string& key) const = 0;
    virtual std::string getString(const std::string& key, const std::string& fallback = std::string()) const = 0;
    virtual int64_t getInteger(const std::string& key, int64_t fallback = 0) const = 0;
    virtual double getDouble(const std::string& key, double fallback = 0.0) const = 0;
    virtual bool getBool(const std::string& key, bool fallback = false) const = 0;
};
