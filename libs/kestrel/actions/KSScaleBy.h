#pragma once

#include "actions/KSScaleTo.h"

namespace kestrel {

// Multiplies the target's scales by factors (held in the end scales).
class KSScaleBy : public KSScaleTo {
public:
    static KSScaleBy* create(float duration, float factor);
    static KSScaleBy* create(float duration, float factorX, float factorY);

    KSObject* copyWithZone(KSZone* zone) override;
    void startWithTarget(KSNode* target) override;
    KSFiniteTimeAction* reverse() override;
};

} // namespace kestrel
