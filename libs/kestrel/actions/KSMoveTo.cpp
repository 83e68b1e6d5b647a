/*
 * A move-by whose delta is worked out at each start as the end point minus the target's current
 * position, so the move-by update logic drives it.
 */
#include "actions/KSMoveTo.h"

#include "actions/KSActionCopy.h"
#include "nodes/KSNode.h"

namespace kestrel {

KSMoveTo* KSMoveTo::create(float duration, const KSPoint& position)
{
    KSMoveTo* action = new KSMoveTo();
    action->initWithDuration(duration, position);
    action->autorelease();
    return action;
}

bool KSMoveTo::initWithDuration(float duration, const KSPoint& position)
{
    KSActionInterval::initWithDuration(duration);
    m_endPosition = position;
    return true;
}

KSObject* KSMoveTo::copyWithZone(KSZone* zone)
{
    KSZone ownZone;
    KSMoveTo* copy = ksCopyObjectFor<KSMoveTo>(zone, ownZone);
    KSMoveBy::copyWithZone(zone);
    copy->initWithDuration(m_fDuration, m_endPosition);
    // The delta belongs to a start; a copy is unstarted.
    copy->m_positionDelta = KSPointZero;
    return copy;
}

void KSMoveTo::startWithTarget(KSNode* target)
{
    KSMoveBy::startWithTarget(target);
    // The delta is measured after the base start: at (10,20) heading for (110,20) it is (100,0).
    // Outside movement during the run still shifts the end point.
    m_positionDelta = m_endPosition - target->getPosition();
}

} // namespace kestrel
