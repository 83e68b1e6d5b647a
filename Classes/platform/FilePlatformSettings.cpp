/*
 * Serves settings lookups from one of two sources chosen in source(): the engine's shared
 * settings, or an own KSSettings filled from JSON text. As soon as an own object exists, the
 * shared settings are no longer read.
 */
#include "platform/FilePlatformSettings.h"

#include "support/KSSettings.h"

using kestrel::KSSettings;

// m_own stays null, so every lookup goes to the shared settings.
FilePlatformSettings::FilePlatformSettings() = default;

FilePlatformSettings::FilePlatformSettings(const std::string& jsonText) : m_own(new KSSettings())
{
    // The load result is ignored: a damaged text still leaves an empty own object, so lookups give
    // their fallbacks.
    m_own->loadText(jsonText);
}

FilePlatformSettings::~FilePlatformSettings() = default;

bool FilePlatformSettings::loadText(const std::string& jsonText)
{
    // The first loadText on a default-built object switches it from the shared settings to its own
    // values.
    if (!m_own)
        m_own.reset(new KSSettings());
    return m_own->loadText(jsonText);
}

const KSSettings& FilePlatformSettings::source() const
{
    return m_own ? *m_own : *KSSettings::shared();
}

bool FilePlatformSettings::has(const std::string& key) const
{
    return source().has(key);
}

std::string FilePlatformSettings::getString(const std::string& key, const std::string& fallback) const
{
    return source().getString(key, fallback);
}

int64_t FilePlatformSettings::getInteger(const std::string& key, int64_t fallback) const
{
    return source().getInteger(key, fallback);
}

double FilePlatformSettings::getDouble(const std::string& key, double fallback) const
{
    return source().getDouble(key, fallback);
}

bool FilePlatformSettings::getBool(const std::string& key, bool fallback) const
{
    return source().getBool(key, fallback);
}
