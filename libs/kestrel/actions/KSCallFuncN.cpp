/*
 * Calls a member function that takes the node. create stores the selector target and the node
 * callback. execute passes the action's current target node, and copies add the node callback on
 * top of the base copy.
 */
#include "actions/KSCallFuncN.h"

#include "actions/KSActionCopy.h"

namespace kestrel {

KSCallFuncN* KSCallFuncN::create(KSObject* selectorTarget, SEL_CallFuncN callback)
{
    KSCallFuncN* action = new KSCallFuncN();
    if (!action->initWithTarget(selectorTarget, callback)) {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

int32_t KSCallFuncN::getClassTypeInfo()
{
    // Both node-taking kinds report the id of the plain call-function action.
    static const int32_t id = ksHashTypeName("N7kestrel10KSCallFuncE");
    return id;
}

bool KSCallFuncN::initWithTarget(KSObject* selectorTarget, SEL_CallFuncN callback)
{
    KSCallFunc::initWithTarget(selectorTarget);
    // The plain callback stays null and execute is overridden, so only the node callback is ever
    // called.
    m_pCallFuncN = callback;
    return true;
}

void KSCallFuncN::execute()
{
    // Copied first: the callback may stop or remove this action.
    KSObject* selectorTarget = m_pSelectorTarget;
    const auto callback = m_pCallFuncN;
    // The current target, which KSAction::stop sets to null, so a callback run after a stop
    // receives null.
    KSNode* node = m_pTarget;
    if (callback != nullptr && selectorTarget != nullptr) {
        (selectorTarget->*callback)(node);
    }
}

KSObject* KSCallFuncN::copyWithZone(KSZone* zone)
{
    KSZone ownZone;
    KSCallFuncN* copy = ksCopyObjectFor<KSCallFuncN>(zone, ownZone);
    // Copies the selector target, the plain callback and the script handler into the same object.
    KSCallFunc::copyWithZone(zone);
    copy->m_pCallFuncN = m_pCallFuncN;
    return copy;
}

} // namespace kestrel
