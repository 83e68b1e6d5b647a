/*
 * Gives the game one audio object with a null-tolerant surface over the platform facade. Each call
 * resolves the file name to a full path and forwards it to the platform facade, which is null when
 * audio could not start. Every forwarding call checks for that null and does nothing, or answers
 * false or kKASourceRefused.
 */
#include "AudioFacade.h"

#include "base/TypeInfo.h"
#include "platform/AudioFacade.h"
#include "platform/KAPathResolver.h"

#include <cmath>
#include <string>
#include <typeinfo>

namespace KestrelAudio {

namespace {

// Made on the first sharedEngine call and never deleted. Unlike the platform instance, it is made
// without a lock.
AudioFacade* g_sharedFacade = nullptr;

std::string fullPath(const char* filePath)
{
    // A null path becomes the empty string before it is resolved, so the resolver is never handed
    // a null pointer.
    return platform::KAPathResolver::shared()->fullPathForFilename(filePath ? filePath : "");
}

} // namespace

AudioFacade* AudioFacade::sharedEngine()
{
    if (!g_sharedFacade) {
        g_sharedFacade = new AudioFacade();
    }
    return g_sharedFacade;
}

void AudioFacade::end()
{
    // Only the platform facade and its audio manager end. This object stays, so a later play goes
    // back through platform sharedEngine and starts audio again.
    platform::AudioFacade::end();
}

int32_t AudioFacade::getClassTypeInfo()
{
    // typeid on the dereferenced object gives the dynamic type, so a subclass hashes its own name
    // rather than this class's.
    return kestrel::ksHashTypeName(typeid(*this).name());
}

void AudioFacade::playBackgroundMusic(const char* filePath, bool loop)
{
    if (platform::AudioFacade* engine = platform::AudioFacade::sharedEngine()) {
        engine->playBackgroundMusic(fullPath(filePath), loop);
    }
}

void AudioFacade::stopBackgroundMusic()
{
    if (platform::AudioFacade* engine = platform::AudioFacade::sharedEngine()) {
        engine->stopBackgroundMusic();
    }
}

void AudioFacade::pauseBackgroundMusic()
{
    if (platform::AudioFacade* engine = platform::AudioFacade::sharedEngine()) {
        engine->pauseBackgroundMusic();
    }
}

void AudioFacade::resumeBackgroundMusic()
{
    if (platform::AudioFacade* engine = platform::AudioFacade::sharedEngine()) {
        engine->resumeBackgroundMusic();
    }
}

bool AudioFacade::isBackgroundMusicPlaying()
{
    platform::AudioFacade* engine = platform::AudioFacade::sharedEngine();
    return engine && engine->isBackgroundMusicPlaying();
}

void AudioFacade::setBackgroundMusicVolume(float volume)
{
    if (!(volume < 1.0f)) {
        volume = 1.0f;
    }
    if (volume < 0.0f) {
        volume = 0.0f;
    }
    if (platform::AudioFacade* engine = platform::AudioFacade::sharedEngine()) {
        engine->setBackgroundMusicVolume(volume);
    }
}

uint32_t AudioFacade::playEffect(const char* filePath, bool loop)
{
    platform::AudioFacade* engine = platform::AudioFacade::sharedEngine();
    return engine ? engine->playEffect(fullPath(filePath), loop) : kKASourceRefused;
}

bool AudioFacade::isEffectCountCapped()
{
    return false;
}

void AudioFacade::recycleEffects()
{
}

} // namespace KestrelAudio
