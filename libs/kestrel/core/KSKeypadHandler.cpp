/*
 * Wraps one keypad delegate and holds a reference to the KSObject that delegate must also be. The
 * reference is released when the handler is destroyed. handlerWithDelegate returns an autoreleased
 * handler, or null when initialization refuses the delegate.
 */
#include "core/KSKeypadHandler.h"

#include "core/KSKeypadDelegate.h"
#include "platform/KSLog.h"

namespace kestrel {

KSKeypadHandler::~KSKeypadHandler()
{
    if (m_pDelegateObject)
        m_pDelegateObject->release();
}

bool KSKeypadHandler::initWithDelegate(KSKeypadDelegate* delegate)
{
    // dynamic_cast finds the KSObject part of the same object and yields null for a null delegate
    // as well.
    auto* object = dynamic_cast<KSObject*>(delegate);
    if (!object) {
        KSLog("keypad delegate refused: it is not a KSObject");
        return false;
    }
    object->retain();
    m_pDelegate = delegate;
    m_pDelegateObject = object;
    return true;
}

KSKeypadHandler* KSKeypadHandler::handlerWithDelegate(KSKeypadDelegate* delegate)
{
    auto* handler = new KSKeypadHandler();
    if (!handler->initWithDelegate(delegate)) {
        // A failed init took no reference, so a plain delete is enough.
        delete handler;
        return nullptr;
    }
    handler->autorelease();
    return handler;
}

} // namespace kestrel
