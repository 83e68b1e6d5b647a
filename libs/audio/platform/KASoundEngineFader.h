#pragma once

#include "platform/KAPropertyModifier.h"

namespace KestrelAudio {
namespace platform {

class KASoundEngine;

// Drives the master gain of a sound engine; stopping stops all its sounds.
class KASoundEngineFader : public KAPropertyModifier {
public:
    static KASoundEngineFader* create(KASoundEngine* target, int32_t interpolationType, float startVal, float endVal);

protected:
    KASoundEngineFader() = default;
    void _setTargetProperty(float value) override;
    float _getTargetProperty() override;
    void _stopTarget() override;

private:
    KASoundEngine* typedTarget() const;
};

} // namespace platform
} // namespace KestrelAudio
