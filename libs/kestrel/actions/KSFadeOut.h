#pragma once

#include "actions/KSActionInterval.h"

namespace kestrel {

// Fades the target out from opacity 255 to 0. Targets without colour and opacity are left alone.
class KSFadeOut : public KSActionInterval {
public:
    static KSFadeOut* create(float duration);

    KSObject* copyWithZone(KSZone* zone) override;
    void update(float t) override;
    KSFiniteTimeAction* reverse() override;
};

} // namespace kestrel
