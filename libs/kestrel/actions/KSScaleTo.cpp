/*
 * Scales the target linearly from the scales it has at start to fixed end scales. startWithTarget
 * captures the start scales and the deltas, and update sets start plus delta times progress.
 */
#include "actions/KSScaleTo.h"

#include "actions/KSActionCopy.h"
#include "nodes/KSNode.h"

namespace kestrel {

KSScaleTo* KSScaleTo::create(float duration, float scale)
{
    // A single scale is the end for both axes.
    return create(duration, scale, scale);
}

KSScaleTo* KSScaleTo::create(float duration, float scaleX, float scaleY)
{
    KSScaleTo* action = new KSScaleTo();
    action->initWithDuration(duration, scaleX, scaleY);
    action->autorelease();
    return action;
}

bool KSScaleTo::initWithDuration(float duration, float scaleX, float scaleY)
{
    KSActionInterval::initWithDuration(duration);
    m_fEndScaleX = scaleX;
    m_fEndScaleY = scaleY;
    return true;
}

KSObject* KSScaleTo::copyWithZone(KSZone* zone)
{
    KSZone ownZone;
    KSScaleTo* copy = ksCopyObjectFor<KSScaleTo>(zone, ownZone);
    KSActionInterval::copyWithZone(zone);
    copy->initWithDuration(m_fDuration, m_fEndScaleX, m_fEndScaleY);
    return copy;
}

void KSScaleTo::startWithTarget(KSNode* target)
{
    KSActionInterval::startWithTarget(target);
    // The target must be non-null here. The deltas are fixed at start, so update overwrites any
    // later outside change to the scale.
    m_fStartScaleX = target->getScaleX();
    m_fStartScaleY = target->getScaleY();
    m_fDeltaX = m_fEndScaleX - m_fStartScaleX;
    m_fDeltaY = m_fEndScaleY - m_fStartScaleY;
}

void KSScaleTo::update(float t)
{
    if (m_pTarget == nullptr) {
        return;
    }
    // Example: start 1, end 3 and t of 0.25 give 1.5.
    m_pTarget->setScaleX(m_fStartScaleX + m_fDeltaX * t);
    m_pTarget->setScaleY(m_fStartScaleY + m_fDeltaY * t);
}

} // namespace kestrel
