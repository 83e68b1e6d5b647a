/*
 * Moves the target by a fixed delta, linearly over progress. startWithTarget records the start
 * position and the last position set. Each update first shifts the start by any movement made
 * since that last set, so moves on one node add up.
 */
#include "actions/KSMoveBy.h"

#include "actions/KSActionCopy.h"
#include "nodes/KSNode.h"

namespace kestrel {

KSMoveBy* KSMoveBy::create(float duration, const KSPoint& delta)
{
    KSMoveBy* action = new KSMoveBy();
    action->initWithDuration(duration, delta);
    action->autorelease();
    return action;
}

bool KSMoveBy::initWithDuration(float duration, const KSPoint& delta)
{
    KSActionInterval::initWithDuration(duration);
    m_positionDelta = delta;
    return true;
}

KSObject* KSMoveBy::copyWithZone(KSZone* zone)
{
    KSZone ownZone;
    KSMoveBy* copy = ksCopyObjectFor<KSMoveBy>(zone, ownZone);
    KSActionInterval::copyWithZone(zone);
    copy->initWithDuration(m_fDuration, m_positionDelta);
    return copy;
}

void KSMoveBy::startWithTarget(KSNode* target)
{
    KSActionInterval::startWithTarget(target);
    // The target must be non-null here. Both positions start equal, so the first update sees no
    // outside movement.
    m_previousPosition = m_startPosition = target->getPosition();
}

void KSMoveBy::update(float t)
{
    if (m_pTarget == nullptr) {
        return;
    }
    const KSPoint current = m_pTarget->getPosition();
    // Example: start (0,0), delta (100,0); t of 0.5 sets (50,0). If something moves the node to
    // (50,10), t of 1 shifts the start to (0,10) and ends at (100,10).
    m_startPosition = m_startPosition + (current - m_previousPosition);
    const KSPoint position = m_startPosition + m_positionDelta * t;
    m_pTarget->setPosition(position);
    m_previousPosition = position;
}

KSFiniteTimeAction* KSMoveBy::reverse()
{
    return KSMoveBy::create(m_fDuration, KSPoint(-m_positionDelta.x, -m_positionDelta.y));
}

} // namespace kestrel
