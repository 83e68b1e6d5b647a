/*
 * Runs one member-function call when the single instant step applies update. create retains the
 * selector target and stores the callback. Copies share the same target and callback.
 */
#include "actions/KSCallFunc.h"

#include "actions/KSActionCopy.h"
#include "base/KSMacros.h"

namespace kestrel {

KSCallFunc::~KSCallFunc()
{
    KS_SAFE_RELEASE(m_pSelectorTarget);
}

KSCallFunc* KSCallFunc::create(KSObject* selectorTarget, SEL_CallFunc callback)
{
    KSCallFunc* action = new KSCallFunc();
    // initWithTarget is virtual; for this class it returns true.
    if (!action->initWithTarget(selectorTarget)) {
        delete action;
        return nullptr;
    }
    action->m_pCallFunc = callback;
    action->autorelease();
    return action;
}

bool KSCallFunc::initWithTarget(KSObject* selectorTarget)
{
    // Retained before the old target is released, so passing the current target again keeps it
    // alive.
    KS_SAFE_RETAIN(selectorTarget);
    KS_SAFE_RELEASE(m_pSelectorTarget);
    m_pSelectorTarget = selectorTarget;
    return true;
}

void KSCallFunc::execute()
{
    // Copied first: the callback may stop or remove this action.
    KSObject* selectorTarget = m_pSelectorTarget;
    const auto callback = m_pCallFunc;
    if (callback != nullptr && selectorTarget != nullptr) {
        (selectorTarget->*callback)();
    }
}

KSObject* KSCallFunc::copyWithZone(KSZone* zone)
{
    KSZone ownZone;
    KSCallFunc* copy = ksCopyObjectFor<KSCallFunc>(zone, ownZone);
    KSActionInstant::copyWithZone(zone);
    // The copy retains the same selector target; the callback pointer and script handler are
    // copied as values.
    copy->initWithTarget(m_pSelectorTarget);
    copy->m_pCallFunc = m_pCallFunc;
    copy->m_nScriptHandler = m_nScriptHandler;
    return copy;
}

void KSCallFunc::update(float)
{
    execute();
}

} // namespace kestrel
