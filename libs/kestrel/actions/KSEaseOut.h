#pragma once

#include "actions/KSEaseRateAction.h"

namespace kestrel {

// Progress t becomes t^(1/rate): fast start, slow end.
class KSEaseOut : public KSEaseRateAction {
public:
    static KSEaseOut* create(KSActionInterval* inner, float rate);

    KSObject* copyWithZone(KSZone* zone) override;
    void update(float t) override;
    KSFiniteTimeAction* reverse() override;
};

} // namespace kestrel
