#pragma once

#include "core/KSTouchHandler.h"

namespace kestrel {

class KSSet;

// A handler asked about each touch on its own; it claims touches from
// ksTouchBegan and may swallow them from later handlers.
class KSTargetedTouchHandler : public KSTouchHandler {
public:
    ~KSTargetedTouchHandler() override;

    bool initWithDelegate(KSTouchDelegate* delegate, int priority, bool swallow);

    bool isSwallowsTouches() const { return m_bSwallowsTouches; }
    void setSwallowsTouches(bool swallow) { m_bSwallowsTouches = swallow; }
    // Touches claimed and not yet ended or cancelled.
    KSSet* getClaimedTouches() const { return m_pClaimedTouches; }

    static KSTargetedTouchHandler* handlerWithDelegate(KSTouchDelegate* delegate, int priority, bool swallow);

private:
    using KSTouchHandler::initWithDelegate;

    bool m_bSwallowsTouches = false;
    KSSet* m_pClaimedTouches = nullptr;
};

} // namespace kestrel
