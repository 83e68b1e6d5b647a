#pragma once

namespace KestrelAudio {
namespace platform {

// Mute and enable switches shared by every platform-side audio class.
// Setting a value equal to the current one does nothing.
class KAAudioInterruptProtocol {
public:
    virtual ~KAAudioInterruptProtocol() = default;
    virtual bool mute() const = 0;
    virtual void setMute(bool muteValue) = 0;
    virtual bool enabled() const = 0;
    virtual void setEnabled(bool enabledValue) = 0;
};

} // namespace platform
} // namespace KestrelAudio
