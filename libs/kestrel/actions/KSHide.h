#pragma once

#include "actions/KSActionInstant.h"

namespace kestrel {

// Makes the target invisible.
class KSHide : public KSActionInstant {
public:
    static KSHide* create();

    KSObject* copyWithZone(KSZone* zone) override;
    void update(float t) override;
    KSFiniteTimeAction* reverse() override;
};

} // namespace kestrel
