/*
 * Manages OpenAL playback through three structures: a table of buffer slots indexed by sound id, a
 * fixed array of voices, and source groups that split the usable voices into contiguous, disjoint
 * runs and hand them out round-robin. init opens the device and context, generates a buffer name
 * per slot and the voices, and puts every voice into a single group. Loads fill slots directly or
 * on one worker thread, serialised by a mutex. playSound picks a voice from a group, attaches the
 * slot's buffer and starts it. KASoundSource objects lock their voice out of hand-out until
 * released, while master gain, mute and enable state sit on the listener, with saved gains kept
 * while muted or without a device.
 */
#include "platform/KASoundEngine.h"

#include "base/KSArray.h"
#include "base/KSBool.h"
#include "base/KSDouble.h"
#include "base/KSInteger.h"
#include "platform/KAAudioFileReader.h"
#include "platform/KABufferLoadRequest.h"
#include "platform/KADeviceOpener.h"
#include "platform/KANotificationCenter.h"
#include "platform/KASoundSource.h"
#include "platform/KAUtilities.h"

#include <algorithm>

namespace KestrelAudio {
namespace platform {

namespace {

// Set only by setMixerSampleRate; while it is still false, initOpenAL resets g_mixerRate to 44100
// before opening the device.
bool g_mixerRateConfigured = false;
float g_mixerRate = 0.0f;

// Turns a boxed number into a group size. Integers pass through unchanged, and negatives are
// clamped later by defineSourceGroups. Doubles are truncated, so 3.7 gives 3. Booleans give 1 or
// 0, and any other object, null included, gives 0.
int boxedIntValue(kestrel::KSObject* object)
{
    if (auto* integer = dynamic_cast<kestrel::KSInteger*>(object)) {
        return integer->getValue();
    }
    if (auto* real = dynamic_cast<kestrel::KSDouble*>(object)) {
        const double value = real->getValue();
        // Out-of-range or NaN sizes make an empty group.
        return value > 0.0 && value < 1e9 ? static_cast<int>(value) : 0;
    }
    if (auto* flag = dynamic_cast<kestrel::KSBool*>(object)) {
        return flag->getValue() ? 1 : 0;
    }
    return 0;
}

// If the query leaves the value untouched, the result stays AL_INITIAL and so counts as not
// playing.
ALint sourceState(ALuint sourceName)
{
    ALint state = AL_INITIAL;
    alGetSourcei(sourceName, AL_SOURCE_STATE, &state);
    return state;
}

} // namespace

KASoundEngine* KASoundEngine::create()
{
    KASoundEngine* engine = new KASoundEngine();
    if (engine->init()) {
        engine->autorelease();
        return engine;
    }
    delete engine;
    return nullptr;
}

void KASoundEngine::setMixerSampleRate(float rate)
{
    g_mixerRateConfigured = true;
    g_mixerRate = rate;
}

KASoundEngine::KASoundEngine() = default;

// The worker thread calls loadBuffer on this engine, so it must finish before the OpenAL objects
// it writes to are deleted.
KASoundEngine::~KASoundEngine()
{
    if (m_loaderThread.joinable()) {
        m_loaderThread.join();
    }
    deleteEverything();
}

bool KASoundEngine::init()
{
    m_asynchLoadProgress = 0.0f;
    // Slots must exist before initOpenAL, which generates one buffer name per slot.
    m_buffers.assign(kKAInitialBufferTotal, BufferInfo());
    if (initOpenAL()) {
        // The default layout is a single group 0 that holds every usable voice.
        const int allVoices[] = {m_sourceTotal};
        defineSourceGroups(allVoices, 1);
        m_functioning = true;
        alGetListenerf(AL_GAIN, &m_preMuteGain);
        m_mute = false;
        m_enabled = true;
        // Some drivers cannot read a gain back; record whether this one can.
        ALuint firstVoice = m_sources[0].sourceName;
        alSourcef(firstVoice, AL_GAIN, 0.0f);
        alSourcef(firstVoice, AL_GAIN, 0.7f);
        float readBack = 0.0f;
        alGetSourcef(firstVoice, AL_GAIN, &readBack);
        // Exact float comparison: a driver that quantises or ignores the gain leaves this false.
        m_getGainWorks = readBack == 0.7f;
        // Clears any error left by the probe so the next caller's check starts clean.
        alGetError();
    } else {
        m_functioning = false;
    }
    // A missing device does not fail construction. The engine is kept with m_functioning false;
    // plays are then refused and the master gain is held in m_silentGain.
    return true;
}

bool KASoundEngine::initOpenAL()
{
    m_context = nullptr;
    if (!g_mixerRateConfigured) {
        g_mixerRate = 44100.0f;
    }
    KADeviceOpener* opener = KADeviceOpener::shared();
    m_device = opener->openDevice();
    if (!m_device) {
        return false;
    }
    m_context = opener->createContext(m_device);
    if (!m_context || !alcMakeContextCurrent(m_context)) {
        // A device without a usable context plays nothing: treat it as absent.
        deleteEverything();
        return false;
    }
    // Each slot gets a name up front so that loads only fill in data; a slot whose name generation
    // fails is marked failed.
    generateBuffers(0, m_buffers.size());
    generateSources();
    alGetError();
    // An engine with no voices can play nothing, so it is torn down the same way as one with a
    // missing context.
    if (m_sourceTotal == 0) {
        deleteEverything();
        return false;
    }
    return true;
}

void KASoundEngine::generateBuffers(size_t startIndex, size_t endIndex)
{
    for (size_t index = startIndex; index < endIndex; ++index) {
        BufferInfo& info = m_buffers[index];
        info = BufferInfo();
        alGetError();
        alGenBuffers(1, &info.bufferName);
        // The error is cleared before each generation so this reads only the error of this call.
        info.state = alGetError() == AL_NO_ERROR ? kBufferEmpty : kBufferFailed;
    }
}

void KASoundEngine::generateSources()
{
    m_sourceTotal = 0;
    bool failed = false;
    // Once one voice fails, the remaining slots are reset and skipped. Usable voices therefore
    // always form the prefix 0..m_sourceTotal-1, which defineSourceGroups hands out.
    for (int index = 0; index < kKAMaxSources; ++index) {
        SourceInfo& info = m_sources[index];
        info = SourceInfo();
        if (failed) {
            continue;
        }
        alGetError();
        alGenSources(1, &info.sourceName);
        bool created = alGetError() == AL_NO_ERROR;
        if (created) {
            // Detaching the buffer doubles as a probe; a source that rejects it is deleted and
            // treated as not created.
            alSourcei(info.sourceName, AL_BUFFER, 0);
            created = alGetError() == AL_NO_ERROR;
            if (!created) {
                alDeleteSources(1, &info.sourceName);
            }
        }
        if (!created) {
            info.sourceName = 0;
            failed = true;
            continue;
        }
        info.usable = true;
        ++m_sourceTotal;
    }
}

void KASoundEngine::deleteEverything()
{
    // OpenAL calls act on the current context, so this engine's context is made current while its
    // sources and buffers are deleted. Afterwards the previous context is restored, or none if the
    // previous one is the context being destroyed.
    if (m_context) {
        ALCcontext* previous = alcGetCurrentContext();
        alcMakeContextCurrent(m_context);
        for (SourceInfo& info : m_sources) {
            if (info.usable) {
                alSourceStop(info.sourceName);
                alSourcei(info.sourceName, AL_BUFFER, 0);
                alDeleteSources(1, &info.sourceName);
            }
            info = SourceInfo();
        }
        for (BufferInfo& info : m_buffers) {
            if (info.bufferName != 0) {
                alDeleteBuffers(1, &info.bufferName);
                info.bufferName = 0;
            }
        }
        alGetError();
        alcMakeContextCurrent(previous == m_context ? nullptr : previous);
        alcDestroyContext(m_context);
        m_context = nullptr;
    }
    if (m_device) {
        alcCloseDevice(m_device);
        m_device = nullptr;
    }
    // Groups index voices that no longer exist, so they are dropped along with them.
    m_sourceTotal = 0;
    m_sourceGroups.clear();
}

bool KASoundEngine::groupInRange(int sourceGroupId) const
{
    return sourceGroupId >= 0 && sourceGroupId < static_cast<int>(m_sourceGroups.size());
}

bool KASoundEngine::isPlaying(ALuint sourceName) const
{
    return sourceState(sourceName) == AL_PLAYING;
}

bool KASoundEngine::slotLoaded(int soundId) const
{
    return soundId >= 0 && soundId < static_cast<int>(m_buffers.size()) &&
           m_buffers[soundId].state == kBufferLoaded;
}

// Round-robin hand-out; each status entry packs (voice index << 1) | locked bit. The scan starts
// at startIndex and visits each entry at most once, skipping locked voices and, in a
// non-interruptible group, voices still playing. On success startIndex moves past the chosen
// entry: with 3 entries and startIndex 2, entry 2 is chosen and startIndex wraps to 0. Returns -1
// for an out-of-range id, an empty group, or a group where every entry was skipped.
int KASoundEngine::sourceIndexForSourceGroup(int sourceGroupId)
{
    if (!groupInRange(sourceGroupId)) {
        return -1;
    }
    SourceGroup& group = m_sourceGroups[sourceGroupId];
    if (group.totalSources <= 0) {
        return -1;
    }
    group.currentIndex = group.startIndex;
    do {
        const int status = group.sourceStatuses[group.currentIndex];
        if ((status & 1) == 0) {
            const int sourceIndex = status >> 1;
            if (!group.nonInterruptible || !isPlaying(m_sources[sourceIndex].sourceName)) {
                group.startIndex = group.currentIndex + 1;
                if (group.startIndex >= group.totalSources) {
                    group.startIndex = 0;
                }
                return sourceIndex;
            }
        }
        ++group.currentIndex;
        if (group.currentIndex >= group.totalSources) {
            group.currentIndex = 0;
        }
    } while (group.currentIndex != group.startIndex);
    return -1;
}

// Finds the first status entry for this voice across all groups and sets or clears its low bit;
// voice 5 locked reads (5 << 1) | 1 = 11. Groups hold disjoint voices, so at most one entry
// matches.
void KASoundEngine::_lockSource(int sourceIndex, bool lock)
{
    for (SourceGroup& group : m_sourceGroups) {
        for (int& status : group.sourceStatuses) {
            if ((status >> 1) == sourceIndex) {
                status = lock ? (status | 1) : (status & ~1);
                return;
            }
        }
    }
}

// kKASourceRefused means one of four things: the engine is disabled, it is not functioning, the
// slot is not loaded, or the group is flagged blocked. kKASourceNone means no voice was free (an
// out-of-range group included) or OpenAL failed to start the voice. The returned handle is the
// OpenAL source name, which the stop, pause and resume calls take.
uint32_t KASoundEngine::playSound(int soundId, int sourceGroupId, float pitch, float pan, float gain, bool loop)
{
    if (!m_enabled || !m_functioning || !slotLoaded(soundId) ||
        (groupInRange(sourceGroupId) && m_sourceGroups[sourceGroupId].blocked)) {
        return kKASourceRefused;
    }
    const int sourceIndex = sourceIndexForSourceGroup(sourceGroupId);
    if (sourceIndex < 0) {
        return kKASourceNone;
    }
    const ALuint source = m_sources[sourceIndex].sourceName;
    const ALuint buffer = m_buffers[soundId].bufferName;
    alGetError();
    // In an interruptible group the chosen voice may still be playing an older sound, and OpenAL
    // will not attach a buffer to a playing source, so it is stopped first.
    if (isPlaying(source)) {
        alSourceStop(source);
    }
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcef(source, AL_PITCH, pitch);
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcef(source, AL_GAIN, gain);
    alSource3f(source, AL_POSITION, pan, 0.0f, 0.0f);
    // Errors from the property setters are dropped so that m_lastErrorCode reflects only
    // alSourcePlay.
    alGetError();
    alSourcePlay(source);
    m_lastErrorCode = alGetError();
    if (m_lastErrorCode == AL_NO_ERROR) {
        // Recorded so that unloadBuffer can find and detach the voices holding this buffer.
        m_sources[sourceIndex].attachedBufferName = buffer;
        return source;
    }
    // A play that fails with no current context is reported by notification as a lost context
    // rather than only returned as a failed play.
    if (!alcGetCurrentContext()) {
        KANotificationCenter::defaultCenter()->postNotification(kKAN_BadAlContext);
    }
    return kKASourceNone;
}

void KASoundEngine::stopSound(uint32_t sourceId)
{
    if (m_functioning) {
        // The error is read and dropped so an invalid source name does not leak an error into the
        // next checked call.
        alSourceStop(sourceId);
        alGetError();
    }
}

void KASoundEngine::pauseSound(uint32_t sourceId)
{
    if (m_functioning) {
        alSourcePause(sourceId);
        alGetError();
    }
}

void KASoundEngine::resumeSound(uint32_t sourceId)
{
    // Only paused voices restart, so resumeAllSounds does not replay stopped or finished ones.
    if (m_functioning && sourceState(sourceId) == AL_PAUSED) {
        alSourcePlay(sourceId);
        alGetError();
    }
}

void KASoundEngine::stopAllSounds()
{
    for (const SourceInfo& info : m_sources) {
        if (info.usable) {
            stopSound(info.sourceName);
        }
    }
    alGetError();
}

void KASoundEngine::pauseAllSounds()
{
    for (const SourceInfo& info : m_sources) {
        if (info.usable) {
            pauseSound(info.sourceName);
        }
    }
    alGetError();
}

void KASoundEngine::resumeAllSounds()
{
    for (const SourceInfo& info : m_sources) {
        if (info.usable) {
            resumeSound(info.sourceName);
        }
    }
    alGetError();
}

void KASoundEngine::stopSourceGroup(int sourceGroupId)
{
    if (!m_functioning || !groupInRange(sourceGroupId)) {
        return;
    }
    // Stops every voice of the group, locked ones included.
    for (int status : m_sourceGroups[sourceGroupId].sourceStatuses) {
        alSourceStop(m_sources[status >> 1].sourceName);
    }
    alGetError();
}

void KASoundEngine::setSourceGroupNonInterruptible(int sourceGroupId, bool isNonInterruptible)
{
    if (groupInRange(sourceGroupId)) {
        m_sourceGroups[sourceGroupId].nonInterruptible = isNonInterruptible;
    }
}

void KASoundEngine::setSourceGroupEnabled(int sourceGroupId, bool enabledValue)
{
    if (!groupInRange(sourceGroupId)) {
        return;
    }
    m_sourceGroups[sourceGroupId].blocked = enabledValue;
    if (enabledValue) {
        stopSourceGroup(sourceGroupId);
    }
}

bool KASoundEngine::sourceGroupEnabled(int sourceGroupId) const
{
    return groupInRange(sourceGroupId) && m_sourceGroups[sourceGroupId].blocked;
}

// A null array gives zero groups, which leaves playSound with no voice to hand out.
void KASoundEngine::defineSourceGroups(kestrel::KSArray* sourceGroupDefinitions)
{
    std::vector<int> sizes;
    if (sourceGroupDefinitions) {
        for (uint32_t index = 0; index < sourceGroupDefinitions->count(); ++index) {
            sizes.push_back(boxedIntValue(sourceGroupDefinitions->objectAtIndex(index)));
        }
    }
    defineSourceGroups(sizes.data(), static_cast<int>(sizes.size()));
}

void KASoundEngine::defineSourceGroups(const int* definitions, int total)
{
    // Replacing the layout stops every sound first; the old lock bits and round-robin positions
    // are discarded with the groups.
    if (!m_sourceGroups.empty()) {
        stopAllSounds();
        m_sourceGroups.clear();
    }
    int nextVoice = 0;
    for (int index = 0; index < total; ++index) {
        SourceGroup group;
        // Negative sizes count as 0, and a null definitions pointer makes every group empty.
        const int wanted = definitions ? std::max(definitions[index], 0) : 0;
        // Voices are handed out contiguously in order, so later groups get what remains. With 32
        // voices and sizes {4, 40}, group 0 gets voices 0-3 and group 1 gets 28; any further group
        // gets 0.
        group.totalSources = std::min(wanted, m_sourceTotal - nextVoice);
        for (int voice = 0; voice < group.totalSources; ++voice) {
            group.sourceStatuses.push_back((nextVoice + voice) << 1);
        }
        nextVoice += group.totalSources;
        m_sourceGroups.push_back(std::move(group));
    }
}

// Called here only to grow the table. Names are generated only for the new slots, and a total
// above kKAMaxBufferTotal is refused with no change.
bool KASoundEngine::resizeBuffers(size_t newTotal)
{
    if (newTotal > static_cast<size_t>(kKAMaxBufferTotal)) {
        return false;
    }
    const size_t oldTotal = m_buffers.size();
    m_buffers.resize(newTotal);
    generateBuffers(oldTotal, newTotal);
    return true;
}

bool KASoundEngine::loadBufferFromData(int soundId, const void* soundData, int32_t format, int32_t size,
                                       int32_t frequency)
{
    // Serialises loads from the asynchronous worker with loads on the caller's thread.
    std::lock_guard<std::mutex> lock(m_mutexBufferLoad);
    if (!m_functioning || soundId < 0) {
        return false;
    }
    if (soundId >= static_cast<int>(m_buffers.size())) {
        // The table grows in whole increments until it covers soundId. With 64 slots and soundId
        // 70, missing is 7 and steps is (7 + 15) / 16 = 1, so the table becomes 80 slots.
        const size_t missing = static_cast<size_t>(soundId) - m_buffers.size() + 1;
        const size_t steps = (missing + kKABufferTotalIncrement - 1) / kKABufferTotalIncrement;
        if (!resizeBuffers(m_buffers.size() + steps * kKABufferTotalIncrement)) {
            return false;
        }
    }
    BufferInfo& info = m_buffers[soundId];
    // A failed file read arrives here as null data and leaves the slot marked failed.
    if (!soundData) {
        info.state = kBufferFailed;
        return false;
    }
    // A loaded or failed slot is unloaded first. This detaches it from voices and gives it a fresh
    // buffer name before the new data goes in.
    if (info.state != kBufferEmpty && !unloadBuffer(soundId)) {
        return false;
    }
    alGetError();
    alBufferData(info.bufferName, format, soundData, size, frequency);
    m_lastErrorCode = alGetError();
    if (m_lastErrorCode != AL_NO_ERROR) {
        info.state = kBufferFailed;
        return false;
    }
    // Kept for the size, frequency and duration queries.
    info.format = format;
    info.size = size;
    info.frequency = frequency;
    info.state = kBufferLoaded;
    return true;
}

bool KASoundEngine::loadBuffer(int soundId, const std::string& filePath)
{
    // KALoadAudioFileData fills size, format and frequency from the file; a null result is passed
    // on and marks the slot failed.
    const std::string fullPath = KAUtilities::fullPathFromRelativePath(filePath);
    int32_t size = 0;
    int32_t format = 0;
    int32_t frequency = 0;
    std::unique_ptr<uint8_t[]> data = KALoadAudioFileData(fullPath, size, format, frequency);
    return loadBufferFromData(soundId, data.get(), format, size, frequency);
}

void KASoundEngine::loadBuffersAsynchronously(const std::vector<KABufferLoadRequest*>& loadRequests)
{
    std::lock_guard<std::mutex> lock(m_loaderLock);
    // Only one worker runs at a time, so a later call waits here for the previous batch to finish.
    if (m_loaderThread.joinable()) {
        m_loaderThread.join();
    }
    m_asynchLoadProgress = 0.0f;
    std::vector<std::pair<int, std::string>> requests;
    // The id and path are copied out so the worker keeps no pointer to the request objects; null
    // requests are skipped.
    for (KABufferLoadRequest* request : loadRequests) {
        if (request) {
            requests.emplace_back(request->soundId(), request->filePath());
        }
    }
    m_loaderThread = std::thread([this, requests]() {
        m_asynchLoadProgress = 0.0f;
        // Progress rises by an equal step per request, 0.25 each for four. It is forced to 1.0 at
        // the end, even for an empty batch, before the completion notification is posted from the
        // worker thread.
        const float step = requests.empty() ? 0.0f : 1.0f / static_cast<float>(requests.size());
        for (const auto& request : requests) {
            loadBuffer(request.first, request.second);
            m_asynchLoadProgress = m_asynchLoadProgress + step;
        }
        m_asynchLoadProgress = 1.0f;
        KANotificationCenter::defaultCenter()->postNotification(kKAN_AsynchLoadComplete);
    });
}

bool KASoundEngine::unloadBuffer(int soundId)
{
    if (soundId < 0 || soundId >= static_cast<int>(m_buffers.size())) {
        return false;
    }
    BufferInfo& info = m_buffers[soundId];
    // OpenAL will not delete a buffer still attached to a source, so every usable voice recorded
    // as holding it is first stopped and detached.
    for (SourceInfo& source : m_sources) {
        if (!source.usable || source.attachedBufferName != info.bufferName) {
            continue;
        }
        alSourceStop(source.sourceName);
        m_lastErrorCode = alGetError();
        alSourcei(source.sourceName, AL_BUFFER, 0);
        m_lastErrorCode = alGetError();
        if (m_lastErrorCode == AL_NO_ERROR) {
            source.attachedBufferName = 0;
        }
    }
    alDeleteBuffers(1, &info.bufferName);
    m_lastErrorCode = alGetError();
    if (m_lastErrorCode != AL_NO_ERROR) {
        info.state = kBufferFailed;
        return false;
    }
    // A fresh name keeps the slot ready for the next load, with its state back to empty.
    info.bufferName = 0;
    alGenBuffers(1, &info.bufferName);
    m_lastErrorCode = alGetError();
    if (m_lastErrorCode != AL_NO_ERROR) {
        info.state = kBufferFailed;
        return false;
    }
    info.state = kBufferEmpty;
    info.format = 0;
    info.size = 0;
    info.frequency = 0;
    return true;
}

bool KASoundEngine::validateBufferId(int soundId) const
{
    return slotLoaded(soundId);
}

int32_t KASoundEngine::bufferSizeInBytes(int soundId) const
{
    return validateBufferId(soundId) ? m_buffers[soundId].size : -1;
}

int32_t KASoundEngine::bufferFrequencyInHertz(int soundId) const
{
    return validateBufferId(soundId) ? m_buffers[soundId].frequency : -1;
}

float KASoundEngine::bufferDurationInSeconds(int soundId) const
{
    if (!validateBufferId(soundId)) {
        return -1.0f;
    }
    const BufferInfo& info = m_buffers[soundId];
    float factor = 0.0f;
    switch (info.format) {
    case kKAFormatMono8:
        factor = 1.0f;
        break;
    case kKAFormatMono16:
    case kKAFormatStereo8:
        factor = 0.5f;
        break;
    case kKAFormatStereo16:
        factor = 0.25f;
        break;
    default:
        break;
    }
    return factor * static_cast<float>(info.size) / static_cast<float>(info.frequency);
}

// While muted the listener holds 0, so the saved gain is reported instead; without a device the
// gain lives in m_silentGain.
float KASoundEngine::masterGain() const
{
    if (m_mute) {
        return m_preMuteGain;
    }
    if (!m_functioning) {
        return m_silentGain;
    }
    float gain = 0.0f;
    alGetListenerf(AL_GAIN, &gain);
    return gain;
}

// Writes go wherever masterGain reads from, so a gain set while muted only takes effect on unmute.
void KASoundEngine::setMasterGain(float gain)
{
    if (m_mute) {
        m_preMuteGain = gain;
    } else if (!m_functioning) {
        m_silentGain = gain;
    } else {
        alListenerf(AL_GAIN, gain);
    }
}

void KASoundEngine::setMute(bool muteValue)
{
    if (muteValue == m_mute) {
        return;
    }
    if (muteValue) {
        // The current gain is saved before the listener is zeroed. Unmuting clears m_mute before
        // calling setMasterGain, so the saved gain reaches the listener rather than being saved
        // again.
        m_preMuteGain = masterGain();
        if (m_functioning) {
            alListenerf(AL_GAIN, 0.0f);
        }
        m_mute = true;
    } else {
        m_mute = false;
        setMasterGain(m_preMuteGain);
    }
}

// Disabling stops all voices, and while disabled playSound refuses new plays.
void KASoundEngine::setEnabled(bool enabledValue)
{
    if (enabledValue == m_enabled) {
        return;
    }
    m_enabled = enabledValue;
    if (!m_enabled) {
        stopAllSounds();
    }
}

KASoundSource* KASoundEngine::soundSourceForSound(int soundId, int sourceGroupId)
{
    if (!m_functioning) {
        return nullptr;
    }
    const int sourceIndex = sourceIndexForSourceGroup(sourceGroupId);
    if (sourceIndex < 0) {
        return nullptr;
    }
    KASoundSource* source = KASoundSource::createForVoice(m_sources[sourceIndex].sourceName, sourceIndex, this);
    if (!source) {
        return nullptr;
    }
    // The voice is locked before the buffer is attached so no play takes it meanwhile.
    _lockSource(sourceIndex, true);
    if (!_soundSourceAttachToBuffer(source, soundId)) {
        // Dropping the source unlocks its voice again.
        source->release();
        return nullptr;
    }
    // The voice may keep settings from an earlier playSound, so they are reset to neutral values.
    source->setPitch(1.0f);
    source->setPan(0.0f);
    source->setGain(1.0f);
    source->setLooping(false);
    source->autorelease();
    return source;
}

void KASoundEngine::_soundSourcePreRelease(KASoundSource* soundSource)
{
    _lockSource(static_cast<int>(soundSource->sourceIndex()), false);
}

// Any slot in range can be attached, whether loaded or not. The attachment is recorded on the
// voice so unloadBuffer can detach it, and on the source so durationInSeconds can find the slot.
bool KASoundEngine::_soundSourceAttachToBuffer(KASoundSource* soundSource, int soundId)
{
    if (soundId < 0 || soundId >= static_cast<int>(m_buffers.size())) {
        return false;
    }
    const ALuint source = soundSource->sourceId();
    if (isPlaying(source)) {
        alSourceStop(source);
    }
    alGetError();
    alSourcei(source, AL_BUFFER, static_cast<ALint>(m_buffers[soundId].bufferName));
    m_lastErrorCode = alGetError();
    if (m_lastErrorCode != AL_NO_ERROR) {
        return false;
    }
    m_sources[soundSource->sourceIndex()].attachedBufferName = m_buffers[soundId].bufferName;
    soundSource->_setAttachedSoundId(soundId);
    return true;
}

} // namespace platform
} // namespace KestrelAudio
