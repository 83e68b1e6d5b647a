#pragma once

#include "actions/KSActionEase.h"

namespace kestrel {

// Exponential start; stops 0.1 % short of the end (progress 1 gives 0.999).
class KSEaseExponentialIn : public KSActionEase {
public:
    static KSEaseExponentialIn* create(KSActionInterval* inner);

    KSObject* copyWithZone(KSZone* zone) override;
    void update(float t) override;
    KSFiniteTimeAction* reverse() override;
};

} // namespace kestrel
