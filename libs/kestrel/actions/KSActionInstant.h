#pragma once

#include "actions/KSFiniteTimeAction.h"

namespace kestrel {

// Acts once, in its first step, whatever the frame time.
class KSActionInstant : public KSFiniteTimeAction {
public:
    KSObject* copyWithZone(KSZone* zone) override;
    bool isDone() override;
    void step(float dt) override;
    void update(float t) override;
    // An autoreleased copy: an instant action is its own reverse by default.
    KSFiniteTimeAction* reverse() override;
};

} // namespace kestrel
