/*
 * An instant action that makes the target visible whatever the progress; its reverse is a hide
 * action.
 */
#include "actions/KSShow.h"

#include "actions/KSActionCopy.h"
#include "actions/KSHide.h"
#include "nodes/KSNode.h"

namespace kestrel {

KSShow* KSShow::create()
{
    KSShow* action = new KSShow();
    action->autorelease();
    return action;
}

KSObject* KSShow::copyWithZone(KSZone* zone)
{
    KSZone ownZone;
    KSShow* copy = ksCopyObjectFor<KSShow>(zone, ownZone);
    KSActionInstant::copyWithZone(zone);
    return copy;
}

void KSShow::update(float)
{
    // Without a target the update does nothing.
    if (m_pTarget != nullptr) {
        m_pTarget->setVisible(true);
    }
}

KSFiniteTimeAction* KSShow::reverse()
{
    return KSHide::create();
}

} // namespace kestrel
