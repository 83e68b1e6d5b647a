/*
 * Wraps one engine voice for direct control: each getter and setter issues an OpenAL call on the
 * voice's source name and stores the resulting error in m_lastError. The engine creates it,
 * attaches a buffer through _soundSourceAttachToBuffer and locks its voice. The destructor calls
 * back into the engine to unlock that voice, so the engine must outlive the source. Mute keeps the
 * gain aside in m_preMuteGain, and disabling stops playback and makes play refuse.
 */
#include "platform/KASoundSource.h"

#include "platform/KANotificationCenter.h"
#include "platform/KASoundEngine.h"

#include <AL/al.h>
#include <AL/alc.h>

namespace KestrelAudio {
namespace platform {

KASoundSource* KASoundSource::createForVoice(uint32_t sourceId, uint32_t sourceIndex, KASoundEngine* engine)
{
    KASoundSource* source = new KASoundSource();
    if (source->init(sourceId, sourceIndex, engine)) {
        return source;
    }
    delete source;
    return nullptr;
}

// Clears the voice's lock bit in the engine's groups so playSound can hand it out again.
KASoundSource::~KASoundSource()
{
    if (m_engine) {
        m_engine->_soundSourcePreRelease(this);
    }
}

bool KASoundSource::init(uint32_t sourceId, uint32_t sourceIndex, KASoundEngine* engine)
{
    if (!engine) {
        return false;
    }
    m_sourceId = sourceId;
    m_sourceIndex = sourceIndex;
    m_engine = engine;
    m_enabled = true;
    m_mute = false;
    // The voice's current gain becomes the gain restored after an unmute.
    alGetSourcef(m_sourceId, AL_GAIN, &m_preMuteGain);
    alGetError();
    return true;
}

bool KASoundSource::succeeded()
{
    // Callers clear the error before the call they check, so this reads that call's error alone.
    m_lastError = alGetError();
    return m_lastError == AL_NO_ERROR;
}

float KASoundSource::pitch()
{
    float value = 0.0f;
    alGetSourcef(m_sourceId, AL_PITCH, &value);
    m_lastError = alGetError();
    return value;
}

void KASoundSource::setPitch(float pitch)
{
    alSourcef(m_sourceId, AL_PITCH, pitch);
    m_lastError = alGetError();
}

float KASoundSource::gain()
{
    // While muted the source gain is 0, so reads and writes use the saved gain instead, which is
    // applied on unmute.
    if (m_mute) {
        return m_preMuteGain;
    }
    float value = 0.0f;
    alGetSourcef(m_sourceId, AL_GAIN, &value);
    m_lastError = alGetError();
    return value;
}

void KASoundSource::setGain(float gain)
{
    if (m_mute) {
        m_preMuteGain = gain;
        return;
    }
    alSourcef(m_sourceId, AL_GAIN, gain);
    m_lastError = alGetError();
}

float KASoundSource::pan()
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    alGetSource3f(m_sourceId, AL_POSITION, &x, &y, &z);
    m_lastError = alGetError();
    return x;
}

void KASoundSource::setPan(float pan)
{
    alSource3f(m_sourceId, AL_POSITION, pan, 0.0f, 0.0f);
    m_lastError = alGetError();
}

bool KASoundSource::looping()
{
    ALint value = AL_FALSE;
    alGetSourcei(m_sourceId, AL_LOOPING, &value);
    m_lastError = alGetError();
    return value == AL_TRUE;
}

void KASoundSource::setLooping(bool looping)
{
    alSourcei(m_sourceId, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
    m_lastError = alGetError();
}

bool KASoundSource::isPlaying()
{
    ALint state = AL_INITIAL;
    alGetSourcei(m_sourceId, AL_SOURCE_STATE, &state);
    m_lastError = alGetError();
    return state == AL_PLAYING;
}

void KASoundSource::setSoundId(int32_t soundId)
{
    // The engine stops the voice if it is playing and attaches the slot's buffer; on failure the
    // previous sound id is kept.
    m_engine->_soundSourceAttachToBuffer(this, soundId);
}

float KASoundSource::durationInSeconds() const
{
    return m_engine->bufferDurationInSeconds(m_soundId);
}

bool KASoundSource::play()
{
    if (!m_enabled) {
        return false;
    }
    alGetError();
    alSourcePlay(m_sourceId);
    if (succeeded()) {
        return true;
    }
    // A failed play with no current context is posted as a lost context, as the engine does for
    // playSound.
    if (!alcGetCurrentContext()) {
        KANotificationCenter::defaultCenter()->postNotification(kKAN_BadAlContext);
    }
    return false;
}

bool KASoundSource::pause()
{
    alGetError();
    alSourcePause(m_sourceId);
    return succeeded();
}

bool KASoundSource::stop()
{
    alGetError();
    alSourceStop(m_sourceId);
    return succeeded();
}

bool KASoundSource::rewind()
{
    alGetError();
    alSourceRewind(m_sourceId);
    return succeeded();
}

void KASoundSource::setMute(bool muteValue)
{
    if (muteValue == m_mute) {
        return;
    }
    if (muteValue) {
        m_preMuteGain = gain();
        alSourcef(m_sourceId, AL_GAIN, 0.0f);
        m_lastError = alGetError();
        m_mute = true;
    } else {
        // m_mute is cleared before setGain so the saved gain reaches OpenAL instead of being saved
        // again.
        m_mute = false;
        setGain(m_preMuteGain);
    }
}

void KASoundSource::setEnabled(bool enabledValue)
{
    if (enabledValue == m_enabled) {
        return;
    }
    m_enabled = enabledValue;
    if (!m_enabled) {
        // Disabling stops playback, and play refuses until the source is enabled again.
        stop();
    }
}

} // namespace platform
} // namespace KestrelAudio
