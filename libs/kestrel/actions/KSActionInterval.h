#pragma once

#include "actions/KSFiniteTimeAction.h"

#include <cfloat>

namespace kestrel {

// Stands in for a zero duration so progress never divides by zero.
constexpr float kKSActionEpsilon = FLT_EPSILON;

// Turns frame time into progress from 0 to 1. The first step after a start
// applies progress 0 without counting its frame time.
class KSActionInterval : public KSFiniteTimeAction {
public:
    // A duration of exactly 0 becomes kKSActionEpsilon; negative ones are kept.
    bool initWithDuration(float duration);

    float getElapsed() const { return m_fElapsed; }
    bool isFirstTick() const { return m_bFirstTick; }

    KSObject* copyWithZone(KSZone* zone) override;
    bool isDone() override;
    void startWithTarget(KSNode* target) override;
    void step(float dt) override;

protected:
    float m_fElapsed = 0.0f;
    bool m_bFirstTick = true;
};

} // namespace kestrel
