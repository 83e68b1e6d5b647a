#pragma once

#include "base/KSObject.h"
#include "platform/KAAudioInterruptProtocol.h"
#include "KASourceIds.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <cstdint>
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kestrel {
class KSArray;
}

namespace KestrelAudio {
namespace platform {

class KASoundSource;
class KABufferLoadRequest;

// Voices per engine, buffer slots at start and the growth step of the table.
constexpr int kKAMaxSources = 32;
constexpr int kKAInitialBufferTotal = 64;
constexpr int kKABufferTotalIncrement = 16;
// Ceiling on the slot table so a wild buffer id cannot exhaust memory.
constexpr int kKAMaxBufferTotal = 16384;

// Sound effects on OpenAL: buffer slots addressed by small ids, up to 32
// voices shared out by source groups, and the listener's master gain.
class KASoundEngine : public kestrel::KSObject, public KAAudioInterruptProtocol {
public:
    // Autoreleased engine on the device of KADeviceOpener::shared(). An engine
    // without a device is still made; it is then not functioning.
    static KASoundEngine* create();
    // Sets the mixer rate for engines made afterwards.
    static void setMixerSampleRate(float rate);

    ~KASoundEngine() override;
    virtual bool init();

    // The playing voice's source name, kKASourceRefused or kKASourceNone.
    uint32_t playSound(int soundId, int sourceGroupId, float pitch, float pan, float gain, bool loop);
    void stopSound(uint32_t sourceId);
    void pauseSound(uint32_t sourceId);
    void resumeSound(uint32_t sourceId);
    void stopAllSounds();
    void pauseAllSounds();
    void resumeAllSounds();

    void stopSourceGroup(int sourceGroupId);
    void setSourceGroupNonInterruptible(int sourceGroupId, bool isNonInterruptible);
    // true blocks the group and silences it; false lets it play again.
    void setSourceGroupEnabled(int sourceGroupId, bool enabledValue);
    // The blocked flag of a group in range; false for any other id.
    bool sourceGroupEnabled(int sourceGroupId) const;
    // Group sizes from boxed numbers (0 for an entry that is not a number).
    void defineSourceGroups(kestrel::KSArray* sourceGroupDefinitions);
    // Voices beyond the usable ones are not handed out.
    void defineSourceGroups(const int* definitions, int total);

    bool loadBuffer(int soundId, const std::string& filePath);
    bool loadBufferFromData(int soundId, const void* soundData, int32_t format, int32_t size, int32_t frequency);
    // Loads the requests on a worker thread, then posts kKAN_AsynchLoadComplete.
    void loadBuffersAsynchronously(const std::vector<KABufferLoadRequest*>& loadRequests);
    bool unloadBuffer(int soundId);
    bool validateBufferId(int soundId) const;
    int32_t bufferSizeInBytes(int soundId) const;
    int32_t bufferFrequencyInHertz(int soundId) const;
    float bufferDurationInSeconds(int soundId) const;

    float masterGain() const;
    void setMasterGain(float gain);

    bool mute() const override { return m_mute; }
    void setMute(bool muteValue) override;
    bool enabled() const override { return m_enabled; }
    void setEnabled(bool enabledValue) override;

    // A voice of the group for direct control (autoreleased, voice locked),
    // or null.
    KASoundSource* soundSourceForSound(int soundId, int sourceGroupId);
    ALCcontext* openALContext() const { return m_context; }

    uint32_t sourceGroupTotal() const { return static_cast<uint32_t>(m_sourceGroups.size()); }
    int32_t lastErrorCode() const { return m_lastErrorCode; }
    bool functioning() const { return m_functioning; }
    float asynchLoadProgress() const { return m_asynchLoadProgress; }
    void setAsynchLoadProgress(float progress) { m_asynchLoadProgress = progress; }
    bool getGainWorks() const { return m_getGainWorks; }
    int32_t sourceTotal() const { return m_sourceTotal; }
    int32_t bufferTotal() const { return static_cast<int32_t>(m_buffers.size()); }

    // Used by KASoundSource.
    void _soundSourcePreRelease(KASoundSource* soundSource);
    bool _soundSourceAttachToBuffer(KASoundSource* soundSource, int soundId);
    void _lockSource(int sourceIndex, bool lock);

protected:
    KASoundEngine();

private:
    enum BufferState { kBufferEmpty = 0, kBufferLoaded = 1, kBufferFailed = 2 };
    struct BufferInfo {
        ALuint bufferName = 0;
        int32_t state = kBufferEmpty;
        int32_t format = 0;
        int32_t size = 0;
        int32_t frequency = 0;
    };
    struct SourceInfo {
        bool usable = false;
        ALuint sourceName = 0;
        ALuint attachedBufferName = 0;
    };
    struct SourceGroup {
        int startIndex = 0;
        int currentIndex = 0;
        int totalSources = 0;
        bool blocked = false;
        bool nonInterruptible = false;
        // (voice index << 1) | locked bit, one entry per voice of the group.
        std::vector<int> sourceStatuses;
    };

    bool initOpenAL();
    void generateBuffers(size_t startIndex, size_t endIndex);
    void generateSources();
    bool resizeBuffers(size_t newTotal);
    int sourceIndexForSourceGroup(int sourceGroupId);
    bool groupInRange(int sourceGroupId) const;
    bool isPlaying(ALuint sourceName) const;
    bool slotLoaded(int soundId) const;
    void deleteEverything();

    std::vector<BufferInfo> m_buffers;
    SourceInfo m_sources[kKAMaxSources];
    std::vector<SourceGroup> m_sourceGroups;
    ALCdevice* m_device = nullptr;
    ALCcontext* m_context = nullptr;
    float m_preMuteGain = 1.0f;
    // Master gain kept while there is no OpenAL listener to hold it.
    float m_silentGain = 1.0f;
    std::mutex m_mutexBufferLoad;
    bool m_mute = false;
    bool m_enabled = true;
    int32_t m_lastErrorCode = AL_NO_ERROR;
    bool m_functioning = false;
    std::atomic<float> m_asynchLoadProgress{0.0f};
    std::mutex m_loaderLock;
    std::thread m_loaderThread;
    bool m_getGainWorks = false;
    int32_t m_sourceTotal = 0;
};

} // namespace platform
} // namespace KestrelAudio
