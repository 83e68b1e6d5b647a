#pragma once

#include "actions/KSActionInterval.h"
#include "base/KSPoint.h"

namespace kestrel {

// Moves the target by a delta. Movement that something else gives the node
// meanwhile shifts the path, so several moves on one node add up.
class KSMoveBy : public KSActionInterval {
public:
    static KSMoveBy* create(float duration, const KSPoint& delta);
    bool initWithDuration(float duration, const KSPoint& delta);

    KSObject* copyWithZone(KSZone* zone) override;
    void startWithTarget(KSNode* target) override;
    void update(float t) override;
    KSFiniteTimeAction* reverse() override;

protected:
    KSPoint m_positionDelta;
    KSPoint m_startPosition;
    KSPoint m_previousPosition;
};

} // namespace kestrel
