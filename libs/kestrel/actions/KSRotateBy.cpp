/*
 * Turns the target by fixed X and Y angles relative to the rotation it has at start.
 * startWithTarget records the start angles, and update adds the angles scaled by progress.
 */
#include "actions/KSRotateBy.h"

#include "actions/KSActionCopy.h"
#include "nodes/KSNode.h"

namespace kestrel {

KSRotateBy* KSRotateBy::create(float duration, float angle)
{
    // A single angle turns both axes by the same amount.
    return create(duration, angle, angle);
}

KSRotateBy* KSRotateBy::create(float duration, float angleX, float angleY)
{
    KSRotateBy* action = new KSRotateBy();
    action->initWithDuration(duration, angleX, angleY);
    action->autorelease();
    return action;
}

bool KSRotateBy::initWithDuration(float duration, float angleX, float angleY)
{
    KSActionInterval::initWithDuration(duration);
    m_fAngleX = angleX;
    m_fAngleY = angleY;
    return true;
}

KSObject* KSRotateBy::copyWithZone(KSZone* zone)
{
    KSZone ownZone;
    KSRotateBy* copy = ksCopyObjectFor<KSRotateBy>(zone, ownZone);
    KSActionInterval::copyWithZone(zone);
    copy->initWithDuration(m_fDuration, m_fAngleX, m_fAngleY);
    return copy;
}

void KSRotateBy::startWithTarget(KSNode* target)
{
    KSActionInterval::startWithTarget(target);
    // The target must be non-null here, unlike in update.
    m_fStartAngleX = target->getRotationX();
    m_fStartAngleY = target->getRotationY();
}

void KSRotateBy::update(float t)
{
    if (m_pTarget == nullptr) {
        return;
    }
    // Example: a start of 30 and an angle of 90 give 75 at t of 0.5 and 120 at t of 1.
    m_pTarget->setRotationX(m_fStartAngleX + m_fAngleX * t);
    m_pTarget->setRotationY(m_fStartAngleY + m_fAngleY * t);
}

KSFiniteTimeAction* KSRotateBy::reverse()
{
    // Negating both angles undoes the turn from wherever the reverse starts.
    return KSRotateBy::create(m_fDuration, -m_fAngleX, -m_fAngleY);
}

} // namespace kestrel
