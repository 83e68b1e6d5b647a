/*
 * Declares a wait action whose progress updates do nothing, so it only passes its duration.
 */
#pragma once

#include "actions/KSActionInterval.h"

namespace kestrel {

// Waits for its duration.
class KSDelayTime : public KSActionInterval {
public:
    static KSDelayTime* create(float duration);

    KSObject* copyWithZone(KSZone* zone) override;
    void update(float t) override;
    KSFiniteTimeAction* reverse() override;
};

} // namespace kestrel
