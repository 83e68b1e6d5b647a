#pragma once

#include "platform/KASoundSource.h"
#include "platform/KATargetPropertyModifier.h"

namespace KestrelAudio {
namespace platform {

// Drives the pan of a sound source; stopping stops the source.
class KASoundSourcePanner : public KATargetPropertyModifier<KASoundSource> {
public:
    static KASoundSourcePanner* create(KASoundSource* target, int32_t interpolationType, float startVal, float endVal);

protected:
    KASoundSourcePanner() = default;
    void writeProperty(KASoundSource& source, float value) override;
    float readProperty(KASoundSource& source) override;
    void stopTarget(KASoundSource& source) override;
};

} // namespace platform
} // namespace KestrelAudio
