/*
 * Builds targeted touch handlers. The base initialization runs first, then the swallow flag is
 * stored and a claimed-touches set the handler owns is created and later released on destruction.
 * handlerWithDelegate returns an autoreleased handler or null.
 */
#include "core/KSTargetedTouchHandler.h"

#include "base/KSSet.h"

namespace kestrel {

KSTargetedTouchHandler::~KSTargetedTouchHandler()
{
    if (m_pClaimedTouches)
        m_pClaimedTouches->release();
}

bool KSTargetedTouchHandler::initWithDelegate(KSTouchDelegate* delegate, int priority, bool swallow)
{
    if (!KSTouchHandler::initWithDelegate(delegate, priority))
        return false;
    // The set is created only after the base init succeeds, so a refused handler has none, and the
    // destructor's null check covers that case.
    m_pClaimedTouches = new KSSet();
    m_bSwallowsTouches = swallow;
    return true;
}

KSTargetedTouchHandler* KSTargetedTouchHandler::handlerWithDelegate(KSTouchDelegate* delegate, int priority,
                                                                    bool swallow)
{
    auto* handler = new KSTargetedTouchHandler();
    if (!handler->initWithDelegate(delegate, priority, swallow)) {
        delete handler;
        return nullptr;
    }
    handler->autorelease();
    return handler;
}

} // namespace kestrel
