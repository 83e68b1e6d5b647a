/*
 * Calls a member function with the node and a stored data pointer. The pointer is copied as an
 * address, so copies share whatever it points to, and the action never frees it.
 */
#include "actions/KSCallFuncND.h"

#include "actions/KSActionCopy.h"

namespace kestrel {

KSCallFuncND* KSCallFuncND::create(KSObject* selectorTarget, SEL_CallFuncND callback, void* data)
{
    KSCallFuncND* action = new KSCallFuncND();
    if (!action->initWithTarget(selectorTarget, callback, data)) {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

bool KSCallFuncND::initWithTarget(KSObject* selectorTarget, SEL_CallFuncND callback, void* data)
{
    KSCallFunc::initWithTarget(selectorTarget);
    m_pCallFuncND = callback;
    m_pData = data;
    return true;
}

void KSCallFuncND::execute()
{
    // Copied first: the callback may stop or remove this action.
    KSObject* selectorTarget = m_pSelectorTarget;
    const auto callback = m_pCallFuncND;
    KSNode* node = m_pTarget;
    void* data = m_pData;
    if (callback != nullptr && selectorTarget != nullptr) {
        (selectorTarget->*callback)(node, data);
    }
}

KSObject* KSCallFuncND::copyWithZone(KSZone* zone)
{
    KSZone ownZone;
    KSCallFuncND* copy = ksCopyObjectFor<KSCallFuncND>(zone, ownZone);
    // Goes through the node-taking copy, which also copies the selector target and both earlier
    // callbacks into this object.
    KSCallFuncN::copyWithZone(zone);
    copy->m_pCallFuncND = m_pCallFuncND;
    copy->m_pData = m_pData;
    return copy;
}

} // namespace kestrel
