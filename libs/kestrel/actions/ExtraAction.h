#pragma once

#include "actions/KSFiniteTimeAction.h"

namespace kestrel {

// Does nothing, in no time; pads a one-action sequence or spawn.
class ExtraAction : public KSFiniteTimeAction {
public:
    static ExtraAction* create();

    KSObject* copyWithZone(KSZone* zone) override;
    void update(float t) override;
    void step(float dt) override;
    KSFiniteTimeAction* reverse() override;
};

} // namespace kestrel
