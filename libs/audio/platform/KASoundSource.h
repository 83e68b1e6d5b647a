#pragma once

#include "base/KSObject.h"
#include "platform/KAAudioInterruptProtocol.h"
#include "platform/KAAudioTransportProtocol.h"

#include <cstdint>

namespace KestrelAudio {
namespace platform {

class KASoundEngine;

// One voice of the sound engine handed to a caller; the voice stays locked
// against plays until the source goes away.
class KASoundSource : public kestrel::KSObject,
                      public KAAudioTransportProtocol,
                      public KAAudioInterruptProtocol {
public:
    // Not autoreleased: the engine finishes setting it up first.
    static KASoundSource* createForVoice(uint32_t sourceId, uint32_t sourceIndex, KASoundEngine* engine);
    ~KASoundSource() override;
    virtual bool init(uint32_t sourceId, uint32_t sourceIndex, KASoundEngine* engine);

    float pitch();
    void setPitch(float pitch);
    float gain();
    void setGain(float gain);
    // The x position of the source.
    float pan();
    void setPan(float pan);
    bool looping();
    void setLooping(bool looping);
    bool isPlaying();
    int32_t soundId() const { return m_soundId; }
    void setSoundId(int32_t soundId);
    float durationInSeconds() const;

    bool play() override;
    bool pause() override;
    bool stop() override;
    bool rewind() override;

    bool mute() const override { return m_mute; }
    void setMute(bool muteValue) override;
    bool enabled() const override { return m_enabled; }
    void setEnabled(bool enabledValue) override;

    int32_t lastError() const { return m_lastError; }
    uint32_t sourceId() const { return m_sourceId; }
    uint32_t sourceIndex() const { return m_sourceIndex; }

    // Set by the engine once a buffer is attached.
    void _setAttachedSoundId(int32_t soundId) { m_soundId = soundId; }

protected:
    KASoundSource() = default;

private:
    bool succeeded();

    int32_t m_lastError = 0;
    uint32_t m_sourceId = 0;
    uint32_t m_sourceIndex = 0;
    KASoundEngine* m_engine = nullptr;
    int32_t m_soundId = -1;
    float m_preMuteGain = 1.0f;
    bool m_enabled = true;
    bool m_mute = false;
};

} // namespace platform
} // namespace KestrelAudio
