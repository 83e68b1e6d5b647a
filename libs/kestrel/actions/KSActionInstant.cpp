/*
 * Makes instant actions finish in one step. Step ignores dt and applies update(1), isDone answers
 * true, and reverse returns an autoreleased copy of the action itself.
 */
#include "actions/KSActionInstant.h"

#include "actions/KSActionCopy.h"

namespace kestrel {

KSObject* KSActionInstant::copyWithZone(KSZone* zone)
{
    KSZone ownZone;
    KSActionInstant* copy = ksCopyObjectFor<KSActionInstant>(zone, ownZone);
    KSFiniteTimeAction::copyWithZone(zone);
    return copy;
}

bool KSActionInstant::isDone()
{
    return true;
}

void KSActionInstant::step(float)
{
    update(1.0f);
}

void KSActionInstant::update(float) {}

KSFiniteTimeAction* KSActionInstant::reverse()
{
    return static_cast<KSFiniteTimeAction*>(copy()->autorelease());
}

} // namespace kestrel
