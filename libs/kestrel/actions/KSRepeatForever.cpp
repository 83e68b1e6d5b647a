/*
 * Wraps an interval action that it retains and drives it through step rather than update. When the
 * inner action finishes, step restarts it on the same target and carries the extra time over.
 * isDone stays false, so the action never ends by itself.
 */
#include "actions/KSRepeatForever.h"

#include "actions/KSActionCopy.h"
#include "base/KSMacros.h"

namespace kestrel {

KSRepeatForever::~KSRepeatForever()
{
    KS_SAFE_RELEASE(m_pInner);
}

KSRepeatForever* KSRepeatForever::create(KSActionInterval* inner)
{
    if (inner == nullptr) {
        return nullptr;
    }
    KSRepeatForever* action = new KSRepeatForever();
    action->initWithAction(inner);
    action->autorelease();
    return action;
}

bool KSRepeatForever::initWithAction(KSActionInterval* inner)
{
    // Retaining before releasing keeps the current inner action alive if it is passed in again.
    inner->retain();
    KS_SAFE_RELEASE(m_pInner);
    m_pInner = inner;
    return true;
}

KSObject* KSRepeatForever::copyWithZone(KSZone* zone)
{
    KSZone ownZone;
    KSRepeatForever* copy = ksCopyObjectFor<KSRepeatForever>(zone, ownZone);
    KSActionInterval::copyWithZone(zone);
    // The duration is never used; keep it 0 as made by create().
    copy->m_fDuration = 0.0f;
    // The inner action is deep-copied; the autorelease balances the retain in initWithAction.
    copy->initWithAction(static_cast<KSActionInterval*>(m_pInner->copy()->autorelease()));
    return copy;
}

void KSRepeatForever::startWithTarget(KSNode* target)
{
    KSActionInterval::startWithTarget(target);
    m_pInner->startWithTarget(target);
}

void KSRepeatForever::step(float dt)
{
    m_pInner->step(dt);
    if (m_pInner->isDone()) {
        // Example: an inner action of 1 second at elapsed 1.25 leaves 0.25, and the restarted
        // inner action begins with that time.
        const float overrun = m_pInner->getElapsed() - m_pInner->getDuration();
        m_pInner->startWithTarget(m_pTarget);
        m_pInner->step(0.0f);
        m_pInner->step(overrun);
    }
}

bool KSRepeatForever::isDone()
{
    return false;
}

KSFiniteTimeAction* KSRepeatForever::reverse()
{
    // A null reverse, or one that is not an interval, makes the dynamic_cast null, and create then
    // returns null.
    return create(dynamic_cast<KSActionInterval*>(m_pInner->reverse()));
}

} // namespace kestrel
