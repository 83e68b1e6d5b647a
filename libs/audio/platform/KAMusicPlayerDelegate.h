#pragma once

namespace KestrelAudio {
namespace platform {

class KAMusicPlayer;

// Told about the end of play and about interruptions of a music player.
class KAMusicPlayerDelegate {
public:
    virtual ~KAMusicPlayerDelegate() = default;
    virtual void audioPlayerDidFinishPlaying(KAMusicPlayer* player, bool successfully) = 0;
    virtual void audioPlayerBeginInterruption(KAMusicPlayer* player) = 0;
    virtual void audioPlayerEndInterruption(KAMusicPlayer* player) = 0;
};

} // namespace platform
} // namespace KestrelAudio
