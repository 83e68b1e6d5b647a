/*
 * An instant action that hides the target whatever the progress; its reverse is a show action.
 */
#include "actions/KSHide.h"

#include "actions/KSActionCopy.h"
#include "actions/KSShow.h"
#include "nodes/KSNode.h"

namespace kestrel {

KSHide* KSHide::create()
{
    KSHide* action = new KSHide();
    action->autorelease();
    return action;
}

KSObject* KSHide::copyWithZone(KSZone* zone)
{
    KSZone ownZone;
    KSHide* copy = ksCopyObjectFor<KSHide>(zone, ownZone);
    KSActionInstant::copyWithZone(zone);
    return copy;
}

void KSHide::update(float)
{
    // Without a target the update does nothing rather than fail.
    if (m_pTarget != nullptr) {
        m_pTarget->setVisible(false);
    }
}

KSFiniteTimeAction* KSHide::reverse()
{
    return KSShow::create();
}

} // namespace kestrel
