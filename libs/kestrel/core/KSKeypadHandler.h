#pragma once

#include "base/KSObject.h"

namespace kestrel {

class KSKeypadDelegate;

// A registered keypad delegate; holds one reference to its object.
class KSKeypadHandler : public KSObject {
public:
    ~KSKeypadHandler() override;

    // False when the delegate is null or not a KSObject.
    virtual bool initWithDelegate(KSKeypadDelegate* delegate);
    KSKeypadDelegate* getDelegate() const { return m_pDelegate; }

    static KSKeypadHandler* handlerWithDelegate(KSKeypadDelegate* delegate);

private:
    KSKeypadDelegate* m_pDelegate = nullptr;
    KSObject* m_pDelegateObject = nullptr;
};

} // namespace kestrel
