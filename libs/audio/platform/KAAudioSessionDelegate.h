#pragma once

namespace KestrelAudio {
namespace platform {

// Receives the audio session's interruptions (another program taking the
// sound device, an alarm).
class KAAudioSessionDelegate {
public:
    virtual ~KAAudioSessionDelegate() = default;
    virtual void beginInterruption() = 0;
    virtual void endInterruption() = 0;
};

} // namespace platform
} // namespace KestrelAudio
