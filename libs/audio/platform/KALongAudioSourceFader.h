#pragma once

#include "platform/KALongAudioSource.h"
#include "platform/KATargetPropertyModifier.h"

namespace KestrelAudio {
namespace platform {

// Drives the volume of a long-audio channel; stopping pauses the channel.
class KALongAudioSourceFader : public KATargetPropertyModifier<KALongAudioSource> {
public:
    static KALongAudioSourceFader* create(KALongAudioSource* target, int32_t interpolationType, float startVal, float endVal);

protected:
    KALongAudioSourceFader() = default;
    void writeProperty(KALongAudioSource& channel, float value) override;
    float readProperty(KALongAudioSource& channel) override;
    void stopTarget(KALongAudioSource& channel) override;
};

} // namespace platform
} // namespace KestrelAudio
