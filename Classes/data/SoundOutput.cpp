/*
 * Picks the sound output the game uses: an installed replacement first, else the facade adapter,
 * or the silent output once endFacade has run. FacadeSoundOutput forwards each call to the shared
 * audio facade, and its effects are always played without looping.
 */
#include "data/SoundOutput.h"
#include "data/SilentSoundOutput.h"

#include "AudioFacade.h"

namespace {

class FacadeSoundOutput : public SoundOutput {
public:
    uint32_t playEffect(const char* path) override { return facade()->playEffect(path, false); }
    bool isEffectCountCapped() override { return facade()->isEffectCountCapped(); }
    void recycleEffects() override { facade()->recycleEffects(); }
    void playMusic(const char* path, bool loop) override { facade()->playBackgroundMusic(path, loop); }
    void stopMusic() override { facade()->stopBackgroundMusic(); }
    void pauseMusic() override { facade()->pauseBackgroundMusic(); }
    void resumeMusic() override { facade()->resumeBackgroundMusic(); }
    bool isMusicPlaying() override { return facade()->isBackgroundMusicPlaying(); }
    void setMusicVolume(float volume) override { facade()->setBackgroundMusicVolume(volume); }

private:
    static KestrelAudio::AudioFacade* facade() { return KestrelAudio::AudioFacade::sharedEngine(); }
};

SoundOutput* g_installed = nullptr;
bool g_facadeEnded = false;

} // namespace

SoundOutput* SoundOutput::shared()
{
    // Function-local statics, built on the first call to shared.
    static FacadeSoundOutput facadeOutput;
    static SilentSoundOutput silentOutput;
    if (g_installed)
        return g_installed;
    // With no replacement installed, the facade adapter is never handed out again once the facade
    // has ended.
    return g_facadeEnded ? static_cast<SoundOutput*>(&silentOutput) : &facadeOutput;
}

void SoundOutput::setShared(SoundOutput* output) { g_installed = output; }

void SoundOutput::endFacade()
{
    // The flag is set before the facade ends, so shared already answers with the silent output
    // while the facade closes.
    g_facadeEnded = true;
    KestrelAudio::AudioFacade::end();
}
