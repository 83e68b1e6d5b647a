#pragma once

#include "platform/PlatformSettings.h"

#include <memory>

namespace kestrel {
class KSSettings;
}

// Platform settings read from the engine's settings: the shared settings
// file, or values of its own given as a JSON text (tests, tools).
class FilePlatformSettings : public PlatformSettings {
public:
    // Reads the shared settings file.
    FilePlatformSettings();
    // Own values from a JSON object text; a damaged text gives no values.
    explicit FilePlatformSettings(const std::string& jsonText);
    ~FilePlatformSettings() override;

    // Lays more values over the own ones (tests).
    bool loadText(const std::string& jsonText);

    bool has(const std::string& key) const override;
    std::string getString(const std::string& key, const std::string& fallback = std::string()) const override;
    int64_t getInteger(const std::string& key, int64_t fallback = 0) const override;
    double getDouble(const std::string& key, double fallback = 0.0) const override;
    bool getBool(const std::string& key, bool fallback = false) const override;

private:
    const kestrel::KSSettings& source() const;

    std::unique_ptr<kestrel::KSSettings> m_own;
};
