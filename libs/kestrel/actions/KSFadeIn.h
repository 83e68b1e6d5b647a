#pragma once

#include "actions/KSActionInterval.h"

namespace kestrel {

// Fades the target in from opacity 0 to 255. Targets without colour and opacity are left alone.
class KSFadeIn : public KSActionInterval {
public:
    static KSFadeIn* create(float duration);

    KSObject* copyWithZone(KSZone* zone) override;
    void update(float t) override;
    KSFiniteTimeAction* reverse() override;
};

} // namespace kestrel
