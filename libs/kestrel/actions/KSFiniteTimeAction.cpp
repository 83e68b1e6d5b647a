/*
 * Copies the duration on top of the base action's copy. The null reverse here makes Sequence,
 * Spawn and RepeatForever reverses return null in turn.
 */
#include "actions/KSFiniteTimeAction.h"

#include "actions/KSActionCopy.h"

namespace kestrel {

KSObject* KSFiniteTimeAction::copyWithZone(KSZone* zone)
{
    KSZone ownZone;
    KSFiniteTimeAction* copy = ksCopyObjectFor<KSFiniteTimeAction>(zone, ownZone);
    KSAction::copyWithZone(zone);
    copy->m_fDuration = m_fDuration;
    return copy;
}

KSFiniteTimeAction* KSFiniteTimeAction::reverse()
{
    return nullptr;
}

} // namespace kestrel
