#pragma once

#include <cstdint>

// Where the game's music and effects go: the audio facade in the game, a
// recorder in tests.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;

    virtual uint32_t playEffect(const char* path) = 0;
    virtual bool isEffectCountCapped() = 0;
    virtual void recycleEffects() = 0;
    virtual void playMusic(const char* path, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual bool isMusicPlaying() = 0;
    // 0..1.
    virtual void setMusicVolume(float) {}

    // The installed output: the audio facade unless replaced.
    static SoundOutput* shared();
    // Installs a replacement (not owned); null restores the facade.
    static void setShared(SoundOutput* output);
    // The program's end: closes the facade's sound device, whose mixer
    // threads would otherwise run on into the audio library's exit handler.
    // From then on the facade's place is taken by a silent output, so a
    // scene leaving afterwards opens no new device.
    static void endFacade();
};
