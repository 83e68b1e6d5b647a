#pragma once

#include "core/KSTouchHandler.h"

namespace kestrel {

// A handler that receives every touch set not swallowed by targeted handlers.
class KSStandardTouchHandler : public KSTouchHandler {
public:
    static KSStandardTouchHandler* handlerWithDelegate(KSTouchDelegate* delegate, int priority);
};

} // namespace kestrel
