/*
 * Holds the one process-wide platform audio object, built lazily under a lock. init takes the
 * audio manager and its sound engine, retains a buffer manager bound to that engine, and only then
 * schedules a per-frame update on the director's scheduler. Music calls go to the audio manager.
 * Effect calls first turn a file into a buffer id through the buffer manager, then act on the
 * sound engine. end undoes this in reverse: it unschedules, drops the manager pointer, ends the
 * manager and releases the instance. This means sharedEngine must succeed before any member call,
 * and end needs the director's scheduler.
 */
#include "platform/AudioFacade.h"

#include "KASourceIds.h"
#include "base/KSMacros.h"
#include "core/KSDirector.h"
#include "core/KSScheduler.h"
#include "platform/KAAudioManager.h"
#include "platform/KABufferManager.h"
#include "platform/KALongAudioSource.h"
#include "platform/KASoundEngine.h"

#include <mutex>

namespace KestrelAudio {
namespace platform {

namespace {
// Recursive, so code on the same thread that already holds the lock can take it again without
// deadlocking.
std::recursive_mutex g_classLock;
AudioFacade* g_sharedEngine = nullptr;
} // namespace

AudioFacade* AudioFacade::sharedEngine()
{
    std::lock_guard<std::recursive_mutex> lock(g_classLock);
    if (!g_sharedEngine) {
        AudioFacade* engine = new AudioFacade();
        // A failed init deletes the object and leaves the global null, so the next sharedEngine
        // call tries again from scratch.
        if (engine->init()) {
            g_sharedEngine = engine;
        } else {
            delete engine;
        }
    }
    return g_sharedEngine;
}

void AudioFacade::end()
{
    std::lock_guard<std::recursive_mutex> lock(g_classLock);
    if (g_sharedEngine) {
        // Unscheduling before the release stops the scheduler from calling update on a freed
        // object. Clearing the manager pointer keeps update and the destructor off the manager
        // that is about to end.
        kestrel::KSDirector::sharedDirector()->getScheduler()->unscheduleUpdateForTarget(g_sharedEngine);
        g_sharedEngine->m_audioManager = nullptr;
    }
    // This runs even when no facade exists, so the audio manager is ended in every case.
    KAAudioManager::end();
    // Releases the instance and sets the global to null, so the next sharedEngine call builds a
    // new one.
    KS_SAFE_RELEASE_NULL(g_sharedEngine);
}

bool AudioFacade::init()
{
    m_audioManager = KAAudioManager::sharedManager();
    if (!m_audioManager) {
        return false;
    }
    m_soundEngine = m_audioManager->soundEngine();
    m_bufferManager = KABufferManager::createWithEngine(m_soundEngine);
    if (!m_bufferManager) {
        return false;
    }
    m_bufferManager->retain();
    m_mute = false;
    m_enabled = true;
    // Scheduling is the last step, reached only when every step before it succeeded, so a failed
    // init leaves nothing registered with the scheduler.
    kestrel::KSDirector::sharedDirector()->getScheduler()->scheduleUpdateForTarget(this, 0, false);
    return true;
}

void AudioFacade::update(float)
{
    // This check lets a call that arrives after end, when the pointer is null, do nothing.
    if (m_audioManager) {
        m_audioManager->update();
    }
}

AudioFacade::~AudioFacade()
{
    // The manager and the engine are only forgotten, not released. The buffer manager is the only
    // member the facade releases.
    m_audioManager = nullptr;
    m_soundEngine = nullptr;
    KS_SAFE_RELEASE_NULL(m_bufferManager);
}

void AudioFacade::preloadBackgroundMusic(const std::string& filePath)
{
    m_audioManager->preloadBackgroundMusic(filePath);
}

void AudioFacade::playBackgroundMusic(const std::string& filePath)
{
    m_audioManager->playBackgroundMusic(filePath, true);
}

void AudioFacade::playBackgroundMusic(const std::string& filePath, bool loop)
{
    m_audioManager->playBackgroundMusic(filePath, loop);
}

void AudioFacade::stopBackgroundMusic()
{
    m_audioManager->stopBackgroundMusic();
}

void AudioFacade::pauseBackgroundMusic()
{
    m_audioManager->pauseBackgroundMusic();
}

void AudioFacade::resumeBackgroundMusic()
{
    m_audioManager->resumeBackgroundMusic();
}

void AudioFacade::rewindBackgroundMusic()
{
    m_audioManager->rewindBackgroundMusic();
}

bool AudioFacade::isBackgroundMusicPlaying() const
{
    return m_audioManager->isBackgroundMusicPlaying();
}

bool AudioFacade::willPlayBackgroundMusic() const
{
    return m_audioManager->willPlayBackgroundMusic();
}

uint32_t AudioFacade::playEffect(const std::string& filePath, bool loop)
{
    return playEffect(filePath, loop, 1.0f, 0.0f, 1.0f);
}

uint32_t AudioFacade::playEffect(const std::string& filePath, bool loop, float pitch, float pan, float gain)
{
    // A result of -1 means the file could not be given a buffer, and the play is answered as
    // refused. Any other id is played, and the engine's answer is returned as is.
    const int soundId = m_bufferManager->bufferForFile(filePath, true);
    if (soundId == -1) {
        return kKASourceRefused;
    }
    return m_soundEngine->playSound(soundId, 0, pitch, pan, gain, loop);
}

void AudioFacade::stopEffect(uint32_t sourceId)
{
    m_soundEngine->stopSound(sourceId);
}

void AudioFacade::pauseEffect(uint32_t sourceId)
{
    m_soundEngine->pauseSound(sourceId);
}

void AudioFacade::resumeEffect(uint32_t sourceId)
{
    m_soundEngine->resumeSound(sourceId);
}

void AudioFacade::pauseAllEffects()
{
    m_soundEngine->pauseAllSounds();
}

void AudioFacade::resumeAllEffects()
{
    m_soundEngine->resumeAllSounds();
}

void AudioFacade::stopAllEffects()
{
    m_soundEngine->stopAllSounds();
}

void AudioFacade::preloadEffect(const std::string& filePath)
{
    // Goes through the same lookup as playEffect and drops the id, so a later play of this file
    // finds the buffer already made.
    m_bufferManager->bufferForFile(filePath, true);
}

void AudioFacade::unloadEffect(const std::string& filePath)
{
    m_bufferManager->releaseBufferForFile(filePath);
}

KASoundSource* AudioFacade::soundSourceForFile(const std::string& filePath)
{
    const int soundId = m_bufferManager->bufferForFile(filePath, true);
    if (soundId == -1) {
        return nullptr;
    }
    // Null when the file has no buffer, the same refusal rule as in playEffect.
    return m_soundEngine->soundSourceForSound(soundId, 0);
}

void AudioFacade::setMute(bool muteValue)
{
    // An unchanged value returns early, so the audio manager only sees real changes.
    if (muteValue == m_mute) {
        return;
    }
    m_mute = muteValue;
    m_audioManager->setMute(muteValue);
}

void AudioFacade::setEnabled(bool enabledValue)
{
    if (enabledValue == m_enabled) {
        return;
    }
    m_enabled = enabledValue;
    m_audioManager->setEnabled(enabledValue);
}

float AudioFacade::backgroundMusicVolume() const
{
    return m_audioManager->backgroundMusic()->volume();
}

void AudioFacade::setBackgroundMusicVolume(float volume)
{
    m_audioManager->backgroundMusic()->setVolume(volume);
}

float AudioFacade::effectsVolume() const
{
    // The effects volume is the sound engine's master gain, so it scales every effect together.
    return m_soundEngine->masterGain();
}

void AudioFacade::setEffectsVolume(float volume)
{
    m_soundEngine->setMasterGain(volume);
}

} // namespace platform
} // namespace KestrelAudio
