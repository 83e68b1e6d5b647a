#pragma once

#include "base/KSObject.h"

namespace kestrel {

class KSTouchDelegate;

// A registered touch delegate with its priority (lower values are asked
// first). Holds one reference to the delegate's object.
class KSTouchHandler : public KSObject {
public:
    ~KSTouchHandler() override;

    // False when the delegate is null or not a KSObject.
    virtual bool initWithDelegate(KSTouchDelegate* delegate, int priority);

    KSTouchDelegate* getDelegate() const { return m_pDelegate; }
    int getPriority() const { return m_nPriority; }
    void setPriority(int priority) { m_nPriority = priority; }
    int getEnabledSelectors() const { return m_nEnabledSelectors; }

    static KSTouchHandler* handlerWithDelegate(KSTouchDelegate* delegate, int priority);

private:
    KSTouchDelegate* m_pDelegate = nullptr;
    KSObject* m_pDelegateObject = nullptr;
    int m_nPriority = 0;
    int m_nEnabledSelectors = 0;
};

} // namespace kestrel
