#pragma once

namespace KestrelAudio {
namespace platform {

class KALongAudioSource;

// Told about a channel's file changes and ends of play; both optional.
class KALongAudioSourceDelegate {
public:
    virtual ~KALongAudioSourceDelegate() = default;
    virtual void kaAudioSourceDidFinishPlaying(KALongAudioSource*) {}
    virtual void kaAudioSourceFileDidChange(KALongAudioSource*) {}
};

} // namespace platform
} // namespace KestrelAudio
