#pragma once

#include "base/KSObject.h"

#include <functional>
#include <utility>
#include <vector>

namespace kestrel {

class KSArray;
class KSKeypadDelegate;

enum KSKeypadMSGType {
    kTypeBackClicked = 1,
    kTypeMenuClicked = 2,
};

// The keypad delegates in order of registration. Changes made while a key
// is being dispatched wait until it ends.
class KSKeypadDispatcher : public KSObject {
public:
    KSKeypadDispatcher();
    ~KSKeypadDispatcher() override;

    // The same delegate may be added twice and then has two handlers.
    void addDelegate(KSKeypadDelegate* delegate);
    // Removes the first handler of the delegate.
    void removeDelegate(KSKeypadDelegate* delegate);
    void forceAddDelegate(KSKeypadDelegate* delegate);
    void forceRemoveDelegate(KSKeypadDelegate* delegate);

    // Calls every delegate's key operation; false when none is registered.
    // A key the filter takes reaches no delegate and counts as delivered.
    bool dispatchKeypadMSG(KSKeypadMSGType type);

    // Sees each key before the delegates; answering true keeps it from them
    // (views drawn above every scene take the back key first). Empty: none.
    using KeyFilter = std::function<bool(KSKeypadMSGType type)>;
    void setKeyFilter(KeyFilter filter) { m_filter = std::move(filter); }

    uint32_t getDelegateCount() const;

private:
    KSArray* m_pDelegates = nullptr;
    bool m_bLocked = false;
    bool m_bToAdd = false;
    bool m_bToRemove = false;
    std::vector<KSKeypadDelegate*> m_handlersToAdd;
    std::vector<KSKeypadDelegate*> m_handlersToRemove;
    KeyFilter m_filter;
};

} // namespace kestrel
