/*
 * Wraps a touch delegate for the dispatcher. Initialisation cross-casts the delegate to KSObject
 * and retains it, refusing anything that is not one, null included, with a log line. The
 * destructor releases that reference.
 */
#include "core/KSTouchHandler.h"

#include "core/KSTouchDelegateProtocol.h"
#include "platform/KSLog.h"

namespace kestrel {

KSTouchHandler::~KSTouchHandler()
{
    if (m_pDelegateObject)
        m_pDelegateObject->release();
}

bool KSTouchHandler::initWithDelegate(KSTouchDelegate* delegate, int priority)
{
    // Works only when the delegate's runtime type also derives from KSObject; null gives null.
    auto* object = dynamic_cast<KSObject*>(delegate);
    if (!object) {
        KSLog("touch delegate refused: it is not a KSObject");
        return false;
    }
    object->retain();
    m_pDelegate = delegate;
    m_pDelegateObject = object;
    m_nPriority = priority;
    m_nEnabledSelectors = 0;
    return true;
}

KSTouchHandler* KSTouchHandler::handlerWithDelegate(KSTouchDelegate* delegate, int priority)
{
    auto* handler = new KSTouchHandler();
    // A failed init retained nothing, so the handler is deleted directly.
    if (!handler->initWithDelegate(delegate, priority)) {
        delete handler;
        return nullptr;
    }
    handler->autorelease();
    return handler;
}

} // namespace kestrel
