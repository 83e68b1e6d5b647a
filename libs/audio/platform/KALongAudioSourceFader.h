#pragma once

#include "platform/KAPropertyModifier.h"

namespace KestrelAudio {
namespace platform {

class KALongAudioSource;

// Drives the volume of a long-audio channel; stopping pauses the channel.
class KALongAudioSourceFader : public KAPropertyModifier {
public:
    static KALongAudioSourceFader* create(KALongAudioSource* target, int32_t interpolationType, float startVal, float endVal);

protected:
    KALongAudioSourceFader() = default;
    void _setTargetProperty(float value) override;
    float _getTargetProperty() override;
    void _stopTarget() override;

private:
    KALongAudioSource* typedTarget() const;
};

} // namespace platform
} // namespace KestrelAudio
