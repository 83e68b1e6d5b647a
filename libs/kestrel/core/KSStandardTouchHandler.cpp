/*
 * Creates a standard touch handler and autoreleases it, or returns null after deleting it when the
 * base initWithDelegate refuses the delegate.
 */
#include "core/KSStandardTouchHandler.h"

namespace kestrel {

KSStandardTouchHandler* KSStandardTouchHandler::handlerWithDelegate(KSTouchDelegate* delegate, int priority)
{
    auto* handler = new KSStandardTouchHandler();
    if (!handler->initWithDelegate(delegate, priority)) {
        delete handler;
        return nullptr;
    }
    handler->autorelease();
    return handler;
}

} // namespace kestrel
