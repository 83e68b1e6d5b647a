/*
 * A scale-to whose end scales hold multiplying factors. startWithTarget runs the scale-to start
 * and then replaces the deltas, so the scale ends at the start scale times the factor.
 */
#include "actions/KSScaleBy.h"

#include "actions/KSActionCopy.h"

namespace kestrel {

KSScaleBy* KSScaleBy::create(float duration, float factor)
{
    return create(duration, factor, factor);
}

KSScaleBy* KSScaleBy::create(float duration, float factorX, float factorY)
{
    KSScaleBy* action = new KSScaleBy();
    action->initWithDuration(duration, factorX, factorY);
    action->autorelease();
    return action;
}

KSObject* KSScaleBy::copyWithZone(KSZone* zone)
{
    KSZone ownZone;
    KSScaleBy* copy = ksCopyObjectFor<KSScaleBy>(zone, ownZone);
    KSScaleTo::copyWithZone(zone);
    return copy;
}

void KSScaleBy::startWithTarget(KSNode* target)
{
    KSScaleTo::startWithTarget(target);
    // Example: a start scale of 2 and a factor of 1.5 give a delta of 1, ending at 3.
    m_fDeltaX = m_fStartScaleX * m_fEndScaleX - m_fStartScaleX;
    m_fDeltaY = m_fStartScaleY * m_fEndScaleY - m_fStartScaleY;
}

KSFiniteTimeAction* KSScaleBy::reverse()
{
    // Reciprocal factors undo the scaling.
    return KSScaleBy::create(m_fDuration, 1.0f / m_fEndScaleX, 1.0f / m_fEndScaleY);
}

} // namespace kestrel
