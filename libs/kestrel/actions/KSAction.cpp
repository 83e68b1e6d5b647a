/*
 * Gives the base action its defaults: it is done at once, update and step are empty, and a copy
 * carries only the tag.
 */
#include "actions/KSAction.h"

#include "base/KSZone.h"

namespace kestrel {

KSAction* KSAction::create()
{
    KSAction* action = new KSAction();
    action->autorelease();
    return action;
}

KSObject* KSAction::copyWithZone(KSZone* zone)
{
    KSZone* ownZone = nullptr;
    KSAction* copy = nullptr;
    // A subclass's copyWithZone already made the object. Otherwise a new base action is made, and
    // a temporary zone is made to carry it.
    if (zone && zone->m_pCopyObject) {
        copy = static_cast<KSAction*>(zone->m_pCopyObject);
    } else {
        copy = new KSAction();
        zone = ownZone = new KSZone(copy);
    }
    copy->m_nTag = m_nTag;
    // Deleting null does nothing, so a zone passed in by the caller is left alone.
    delete ownZone;
    return copy;
}

void KSAction::update(float) {}

bool KSAction::isDone()
{
    return true;
}

void KSAction::startWithTarget(KSNode* target)
{
    m_pOriginalTarget = m_pTarget = target;
}

void KSAction::stop()
{
    m_pTarget = nullptr;
}

void KSAction::step(float) {}

} // namespace kestrel
