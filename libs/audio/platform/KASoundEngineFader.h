#pragma once

#include "platform/KASoundEngine.h"
#include "platform/KATargetPropertyModifier.h"

namespace KestrelAudio {
namespace platform {

// Drives the master gain of a sound engine; stopping stops all its sounds.
class KASoundEngineFader : public KATargetPropertyModifier<KASoundEngine> {
public:
    static KASoundEngineFader* create(KASoundEngine* target, int32_t interpolationType, float startVal, float endVal);

protected:
    KASoundEngineFader() = default;
    void writeProperty(KASoundEngine& engine, float value) override;
    float readProperty(KASoundEngine& engine) override;
    void stopTarget(KASoundEngine& engine) override;
};

} // namespace platform
} // namespace KestrelAudio
