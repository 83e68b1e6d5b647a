#pragma once

#include "base/KSObject.h"
#include "platform/EGLTouchDelegate.h"

#include <vector>

namespace kestrel {

class KSArray;
class KSTouchDelegate;
class KSTouchHandler;

enum KSTouchKind {
    KSTOUCHBEGAN = 0,
    KSTOUCHMOVED = 1,
    KSTOUCHENDED = 2,
    KSTOUCHCANCELLED = 3,
    ksTouchMax = 4,
};

// Hands the view's touches first to targeted delegates (by priority, with
// claiming and swallowing), then what is left to standard delegates.
// Changes requested while an event is being dispatched wait until it ends.
class KSTouchDispatcher : public KSObject, public EGLTouchDelegate {
public:
    ~KSTouchDispatcher() override;
    virtual bool init();

    bool isDispatchEvents() const { return m_bDispatchEvents; }
    // While false every event is dropped.
    void setDispatchEvents(bool dispatchEvents) { m_bDispatchEvents = dispatchEvents; }

    void addStandardDelegate(KSTouchDelegate* delegate, int priority);
    void addTargetedDelegate(KSTouchDelegate* delegate, int priority, bool swallowsTouches);
    void removeDelegate(KSTouchDelegate* delegate);
    void removeAllDelegates();
    // Registered handler of a delegate (targeted first), or null.
    KSTouchHandler* findHandler(KSTouchDelegate* delegate);

    void touches(KSSet* touches, KSEvent* event, unsigned int index);
    void touchesBegan(KSSet* touches, KSEvent* event) override;
    void touchesMoved(KSSet* touches, KSEvent* event) override;
    void touchesEnded(KSSet* touches, KSEvent* event) override;
    void touchesCancelled(KSSet* touches, KSEvent* event) override;

protected:
    void forceRemoveDelegate(KSTouchDelegate* delegate);
    void forceAddHandler(KSTouchHandler* handler, KSArray* array);
    void forceRemoveAllDelegates();
    KSTouchHandler* findHandler(KSArray* array, KSTouchDelegate* delegate);

private:
    void dispatchTargeted(KSSet* touches, KSSet* mutableTouches, KSEvent* event, unsigned int index);
    void dispatchStandard(KSSet* touches, KSEvent* event, unsigned int index);
    void runDeferredChanges();

    KSArray* m_pTargetedHandlers = nullptr;
    KSArray* m_pStandardHandlers = nullptr;
    bool m_bLocked = false;
    bool m_bToAdd = false;
    bool m_bToRemove = false;
    KSArray* m_pHandlersToAdd = nullptr;
    std::vector<KSTouchDelegate*> m_pHandlersToRemove;
    bool m_bToQuit = false;
    bool m_bDispatchEvents = false;
};

} // namespace kestrel
