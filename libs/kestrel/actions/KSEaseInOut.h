#pragma once

#include "actions/KSEaseRateAction.h"

namespace kestrel {

// Slow at both ends: half of u^rate on the way in, mirrored on the way out.
class KSEaseInOut : public KSEaseRateAction {
public:
    static KSEaseInOut* create(KSActionInterval* inner, float rate);

    KSObject* copyWithZone(KSZone* zone) override;
    void update(float t) override;
    KSFiniteTimeAction* reverse() override;
};

} // namespace kestrel
