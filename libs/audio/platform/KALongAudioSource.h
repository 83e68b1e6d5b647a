#pragma once

#include "base/KSObject.h"
#include "platform/KAAudioInterruptProtocol.h"
#include "platform/KAMusicPlayerDelegate.h"

#include <string>

namespace KestrelAudio {
namespace platform {

class KALongAudioSourceDelegate;
class KAMusicPlayer;

// One long-audio channel: a music player for the last loaded file, with the
// wanted volume, loop count and mute kept across loads. Every call is safe
// without a player (nothing loaded, or the file failed to load).
class KALongAudioSource : public kestrel::KSObject,
                          public KAMusicPlayerDelegate,
                          public KAAudioInterruptProtocol {
public:
    static KALongAudioSource* create();
    ~KALongAudioSource() override;
    virtual bool init();

    // The same path again rewinds the current player; another path makes a
    // new one.
    void load(const std::string& path);
    // Only while enabled.
    void play();
    void stop();
    void pause();
    void rewind();
    void resume();
    bool isPlaying() const;

    float volume() const { return m_volume; }
    void setVolume(float volume);
    int numberOfLoops() const { return m_numberOfLoops; }
    void setNumberOfLoops(int loops);

    bool mute() const override { return m_mute; }
    void setMute(bool muteValue) override;
    bool enabled() const override { return m_enabled; }
    void setEnabled(bool enabledValue) override;

    KAMusicPlayer* audioSourcePlayer() const { return m_audioSourcePlayer; }
    const std::string& audioSourceFilePath() const { return m_audioSourceFilePath; }
    // Not retained.
    void setDelegate(KALongAudioSourceDelegate* delegate) { m_delegate = delegate; }
    bool backgroundMusic() const { return m_backgroundMusic; }
    void setBackgroundMusic(bool backgroundMusic) { m_backgroundMusic = backgroundMusic; }
    bool paused() const { return m_paused; }
    bool systemPaused() const { return m_systemPaused; }
    void setSystemPaused(bool systemPaused) { m_systemPaused = systemPaused; }
    int state() const { return m_state; }

    // Called once a frame: reports the end of play.
    void poll();

    void audioPlayerDidFinishPlaying(KAMusicPlayer* player, bool successfully) override;
    void audioPlayerBeginInterruption(KAMusicPlayer* player) override;
    void audioPlayerEndInterruption(KAMusicPlayer* player) override;

protected:
    KALongAudioSource() = default;

private:
    KAMusicPlayer* m_audioSourcePlayer = nullptr;
    std::string m_audioSourceFilePath;
    int m_numberOfLoops = 0;
    float m_volume = 1.0f;
    KALongAudioSourceDelegate* m_delegate = nullptr;
    bool m_mute = false;
    bool m_enabled = true;
    bool m_backgroundMusic = false;
    bool m_paused = false;
    bool m_systemPaused = false;
    int m_state = 0;
};

} // namespace platform
} // namespace KestrelAudio
