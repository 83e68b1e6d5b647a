#pragma once

#include "actions/KSMoveBy.h"

namespace kestrel {

// Moves the target to an end point; the delta is measured at every start.
class KSMoveTo : public KSMoveBy {
public:
    static KSMoveTo* create(float duration, const KSPoint& position);
    bool initWithDuration(float duration, const KSPoint& position);

    KSObject* copyWithZone(KSZone* zone) override;
    void startWithTarget(KSNode* target) override;

protected:
    KSPoint m_endPosition;
};

} // namespace kestrel
