#pragma once

#include "platform/KAPropertyModifier.h"

namespace KestrelAudio {
namespace platform {

class KASoundSource;

// Drives the gain of a sound source; stopping stops the source.
class KASoundSourceFader : public KAPropertyModifier {
public:
    static KASoundSourceFader* create(KASoundSource* target, int32_t interpolationType, float startVal, float endVal);

protected:
    KASoundSourceFader() = default;
    void _setTargetProperty(float value) override;
    float _getTargetProperty() override;
    void _stopTarget() override;

private:
    KASoundSource* typedTarget() const;
};

} // namespace platform
} // namespace KestrelAudio
