#pragma once

#include "platform/KAPropertyModifier.h"

namespace KestrelAudio {
namespace platform {

class KASoundSource;

// Drives the pan of a sound source; stopping stops the source.
class KASoundSourcePanner : public KAPropertyModifier {
public:
    static KASoundSourcePanner* create(KASoundSource* target, int32_t interpolationType, float startVal, float endVal);

protected:
    KASoundSourcePanner() = default;
    void _setTargetProperty(float value) override;
    float _getTargetProperty() override;
    void _stopTarget() override;

private:
    KASoundSource* typedTarget() const;
};

} // namespace platform
} // namespace KestrelAudio
