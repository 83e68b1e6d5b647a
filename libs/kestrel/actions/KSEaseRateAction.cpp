/*
 * Copies the ease rate onto the copy the zone supplied, after the ease has copied the inner
 * action.
 */
#include "actions/KSEaseRateAction.h"

#include "actions/KSActionCopy.h"

namespace kestrel {

KSObject* KSEaseRateAction::copyWithZone(KSZone* zone)
{
    KSZone ownZone;
    KSEaseRateAction* copy = ksCopyObjectFor<KSEaseRateAction>(zone, ownZone);
    KSActionEase::copyWithZone(zone);
    copy->m_fRate = m_fRate;
    return copy;
}

} // namespace kestrel
