#pragma once

#include "actions/KSActionInstant.h"

namespace kestrel {

// Makes the target visible.
class KSShow : public KSActionInstant {
public:
    static KSShow* create();

    KSObject* copyWithZone(KSZone* zone) override;
    void update(float t) override;
    KSFiniteTimeAction* reverse() override;
};

} // namespace kestrel
