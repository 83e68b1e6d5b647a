#pragma once

#include "base/KSObject.h"
#include "platform/KAAudioInterruptProtocol.h"

#include <cstdint>
#include <string>

namespace KestrelAudio {
namespace platform {

class KAAudioManager;
class KABufferManager;
class KASoundEngine;
class KASoundSource;

// The platform side of the audio facade: music through the audio manager,
// effects through its sound engine and a buffer manager that loads each
// effect file once.
class AudioFacade : public kestrel::KSObject, public KAAudioInterruptProtocol {
public:
    // Made on first use (with the audio manager); null only when the audio
    // manager cannot be made.
    static AudioFacade* sharedEngine();
    static void end();

    ~AudioFacade() override;
    virtual bool init();

    void preloadBackgroundMusic(const std::string& filePath);
    void playBackgroundMusic(const std::string& filePath);
    void playBackgroundMusic(const std::string& filePath, bool loop);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    bool isBackgroundMusicPlaying() const;
    bool willPlayBackgroundMusic() const;

    // The playing voice's source name, kKASourceRefused or kKASourceNone.
    uint32_t playEffect(const std::string& filePath, bool loop);
    uint32_t playEffect(const std::string& filePath, bool loop, float pitch, float pan, float gain);
    void stopEffect(uint32_t sourceId);
    void pauseEffect(uint32_t sourceId);
    void resumeEffect(uint32_t sourceId);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    void preloadEffect(const std::string& filePath);
    void unloadEffect(const std::string& filePath);
    // A locked voice holding the file (autoreleased), or null.
    KASoundSource* soundSourceForFile(const std::string& filePath);

    bool mute() const override { return m_mute; }
    void setMute(bool muteValue) override;
    bool enabled() const override { return m_enabled; }
    void setEnabled(bool enabledValue) override;

    float backgroundMusicVolume() const;
    // No clamping here.
    void setBackgroundMusicVolume(float volume);
    float effectsVolume() const;
    void setEffectsVolume(float volume);

    // Per-frame hook on the director's scheduler: lets the music report the
    // end of play.
    void update(float dt) override;

    KAAudioManager* audioManager() const { return m_audioManager; }
    KASoundEngine* soundEngine() const { return m_soundEngine; }

protected:
    AudioFacade() = default;

private:
    KAAudioManager* m_audioManager = nullptr;
    KASoundEngine* m_soundEngine = nullptr;
    KABufferManager* m_bufferManager = nullptr;
    bool m_mute = false;
    bool m_enabled = true;
};

} // namespace platform
} // namespace KestrelAudio
