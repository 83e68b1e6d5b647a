/*
 * Waits without changing anything: update is empty, so only elapsed time matters. The reverse is a
 * new delay of the stored duration, which is epsilon if zero was given.
 */
#include "actions/KSDelayTime.h"

#include "actions/KSActionCopy.h"

namespace kestrel {

KSDelayTime* KSDelayTime::create(float duration)
{
    KSDelayTime* action = new KSDelayTime();
    action->initWithDuration(duration);
    action->autorelease();
    return action;
}

KSObject* KSDelayTime::copyWithZone(KSZone* zone)
{
    KSZone ownZone;
    KSDelayTime* copy = ksCopyObjectFor<KSDelayTime>(zone, ownZone);
    KSActionInterval::copyWithZone(zone);
    return copy;
}

void KSDelayTime::update(float) {}

KSFiniteTimeAction* KSDelayTime::reverse()
{
    return KSDelayTime::create(m_fDuration);
}

} // namespace kestrel
