/*
 * Returns the installed settings, or a function-local FilePlatformSettings when none is installed,
 * so shared() never gives null.
 */
#include "platform/PlatformSettings.h"

#include "platform/FilePlatformSettings.h"

namespace {
PlatformSettings* g_installed = nullptr;
}

PlatformSettings* PlatformSettings::shared()
{
    if (g_installed)
        return g_installed;
    static FilePlatformSettings settingsFile;
    return &settingsFile;
}

void PlatformSettings::setShared(PlatformSettings* settings)
{
    g_installed = settings;
}
