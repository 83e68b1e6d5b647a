#pragma once

#include "actions/KSActionEase.h"

namespace kestrel {

// Exponential end: fast start, exactly 1 at the end.
class KSEaseExponentialOut : public KSActionEase {
public:
    static KSEaseExponentialOut* create(KSActionInterval* inner);

    KSObject* copyWithZone(KSZone* zone) override;
    void update(float t) override;
    KSFiniteTimeAction* reverse() override;
};

} // namespace kestrel
