/*
 * Wraps an inner interval action. The wrapper holds one retained reference to the inner action,
 * takes its duration at wrap time, and forwards start, update and stop; subclasses re-map progress
 * in update.
 */
#include "actions/KSActionEase.h"

#include "actions/KSActionCopy.h"
#include "base/KSMacros.h"

namespace kestrel {

KSActionEase::~KSActionEase()
{
    KS_SAFE_RELEASE(m_pInner);
}

KSActionEase* KSActionEase::create(KSActionInterval* inner)
{
    return createWrapping<KSActionEase>(inner);
}

bool KSActionEase::initWithAction(KSActionInterval* inner)
{
    if (inner == nullptr) {
        return false;
    }
    initWithDuration(inner->getDuration());
    // Retained before the old one is released, so re-wrapping the action already held does not
    // drop its last reference first.
    inner->retain();
    KS_SAFE_RELEASE(m_pInner);
    m_pInner = inner;
    return true;
}

KSObject* KSActionEase::copyWithZone(KSZone* zone)
{
    KSZone ownZone;
    KSActionEase* copy = ksCopyObjectFor<KSActionEase>(zone, ownZone);
    // Fills tag and duration into the same copy through the zone ksCopyObjectFor set.
    KSActionInterval::copyWithZone(zone);
    // Autoreleased, then retained, so the new ease ends up as the lasting owner of the inner copy.
    KSActionInterval* inner = static_cast<KSActionInterval*>(m_pInner->copy()->autorelease());
    inner->retain();
    KS_SAFE_RELEASE(copy->m_pInner);
    copy->m_pInner = inner;
    return copy;
}

void KSActionEase::startWithTarget(KSNode* target)
{
    KSActionInterval::startWithTarget(target);
    m_pInner->startWithTarget(target);
}

void KSActionEase::stop()
{
    // The inner action stops first, while the wrapper's target is still set.
    m_pInner->stop();
    KSActionInterval::stop();
}

void KSActionEase::update(float t)
{
    m_pInner->update(t);
}

KSActionInterval* KSActionEase::innerReverse()
{
    // Null when the inner reverse is not an interval action; reverse then returns null.
    return dynamic_cast<KSActionInterval*>(m_pInner->reverse());
}

KSFiniteTimeAction* KSActionEase::reverse()
{
    KSActionInterval* inner = innerReverse();
    return inner != nullptr ? KSActionEase::create(inner) : nullptr;
}

} // namespace kestrel
