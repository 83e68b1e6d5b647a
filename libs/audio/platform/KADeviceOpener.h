#pragma once

#include <AL/alc.h>

namespace KestrelAudio {
namespace platform {

// Opens the OpenAL device for a new sound engine: the default output device
// in the game; tests install other devices (loopback, none).
class KADeviceOpener {
public:
    virtual ~KADeviceOpener() = default;

    // The device, or null when there is none.
    virtual ALCdevice* openDevice();
    // A context on the device with its default attributes, or null.
    virtual ALCcontext* createContext(ALCdevice* device);

    // The opener engines use (the default one unless replaced).
    static KADeviceOpener* shared();
    // Installs a replacement (not owned); null restores the default.
    static void setShared(KADeviceOpener* opener);
};

} // namespace platform
} // namespace KestrelAudio
