#pragma once

#include "platform/KASoundSource.h"
#include "platform/KATargetPropertyModifier.h"

namespace KestrelAudio {
namespace platform {

// Drives the pitch of a sound source; stopping stops the source.
class KASoundSourcePitchBender : public KATargetPropertyModifier<KASoundSource> {
public:
    static KASoundSourcePitchBender* create(KASoundSource* target, int32_t interpolationType, float startVal, float endVal);

protected:
    KASoundSourcePitchBender() = default;
    void writeProperty(KASoundSource& source, float value) override;
    float readProperty(KASoundSource& source) override;
    void stopTarget(KASoundSource& source) override;
};

} // namespace platform
} // namespace KestrelAudio
