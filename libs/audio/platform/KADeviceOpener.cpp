/*
 * Opens OpenAL devices and contexts through virtual hooks, using an installed replacement when one
 * is set and otherwise a default instance built on first use.
 */
#include "platform/KADeviceOpener.h"

namespace KestrelAudio {
namespace platform {

namespace {
KADeviceOpener* g_installed = nullptr;
}

ALCdevice* KADeviceOpener::openDevice()
{
    // A null name asks OpenAL for its default device.
    return alcOpenDevice(nullptr);
}

ALCcontext* KADeviceOpener::createContext(ALCdevice* device)
{
    return alcCreateContext(device, nullptr);
}

KADeviceOpener* KADeviceOpener::shared()
{
    if (g_installed) {
        return g_installed;
    }
    static KADeviceOpener defaultOpener;
    return &defaultOpener;
}

void KADeviceOpener::setShared(KADeviceOpener* opener)
{
    g_installed = opener;
}

} // namespace platform
} // namespace KestrelAudio
