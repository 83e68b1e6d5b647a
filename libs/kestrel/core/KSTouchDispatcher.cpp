/*
 * Routes the view's touch events to registered delegates. Each event locks the dispatcher.
 * Targeted handlers, kept sorted by priority, are offered each touch in turn: they claim touches
 * on began, then receive only their claimed touches, and a swallowing claimer hides the touch from
 * the rest. Standard handlers then get the touches left over. Adding or removing delegates during
 * an event only queues the change, so the handler arrays are never altered while being iterated.
 * runDeferredChanges applies the queue once the lock is dropped.
 */
#include "core/KSTouchDispatcher.h"

#include "base/KSArray.h"
#include "base/KSSet.h"
#include "core/KSStandardTouchHandler.h"
#include "core/KSTargetedTouchHandler.h"
#include "core/KSTouch.h"
#include "core/KSTouchDelegateProtocol.h"

#include <algorithm>

namespace kestrel {

// Each array may still be null when init was never called.
KSTouchDispatcher::~KSTouchDispatcher()
{
    if (m_pTargetedHandlers)
        m_pTargetedHandlers->release();
    if (m_pStandardHandlers)
        m_pStandardHandlers->release();
    if (m_pHandlersToAdd)
        m_pHandlersToAdd->release();
}

bool KSTouchDispatcher::init()
{
    // The numbers are initial capacities only.
    m_pTargetedHandlers = new KSArray(8);
    m_pStandardHandlers = new KSArray(4);
    m_pHandlersToAdd = new KSArray(8);
    m_pHandlersToRemove.reserve(8);
    // Before init this flag is false, so every event is dropped until then.
    m_bDispatchEvents = true;
    m_bLocked = false;
    m_bToAdd = false;
    m_bToRemove = false;
    m_bToQuit = false;
    return true;
}

// Linear search by delegate identity; the first match wins, or null when none matches.
KSTouchHandler* KSTouchDispatcher::findHandler(KSArray* array, KSTouchDelegate* delegate)
{
    KSObject* object = nullptr;
    KS_ARRAY_FOREACH(array, object)
    {
        auto* handler = static_cast<KSTouchHandler*>(object);
        if (handler->getDelegate() == delegate)
            return handler;
    }
    return nullptr;
}

// Targeted handlers are searched first; a delegate is found in the standard array only when no
// targeted handler holds it.
KSTouchHandler* KSTouchDispatcher::findHandler(KSTouchDelegate* delegate)
{
    if (KSTouchHandler* handler = findHandler(m_pTargetedHandlers, delegate))
        return handler;
    return findHandler(m_pStandardHandlers, delegate);
}

// Inserts at the end of the block of strictly lower priorities, keeping the array sorted. Example:
// priorities [-1, 0, 0, 5] with a new 0 give index 1, placing it before the existing zeros.
void KSTouchDispatcher::forceAddHandler(KSTouchHandler* handler, KSArray* array)
{
    uint32_t index = 0;
    KSObject* object = nullptr;
    KS_ARRAY_FOREACH(array, object)
    {
        auto* existing = static_cast<KSTouchHandler*>(object);
        // A delegate already present is never added twice; its existing handler and priority stay.
        if (existing->getDelegate() == handler->getDelegate())
            return;
        // Strictly lower priorities stay in front: among equals the newest comes first.
        if (existing->getPriority() < handler->getPriority())
            ++index;
    }
    array->insertObject(handler, index);
}

void KSTouchDispatcher::addStandardDelegate(KSTouchDelegate* delegate, int priority)
{
    KSTouchHandler* handler = KSStandardTouchHandler::handlerWithDelegate(delegate, priority);
    if (!handler)
        return;
    // Outside an event the arrays may change at once.
    if (!m_bLocked) {
        forceAddHandler(handler, m_pStandardHandlers);
        return;
    }
    // While locked, a removal queued for the same delegate in this event is undone instead, so the
    // priority passed here is not applied.
    auto queued = std::find(m_pHandlersToRemove.begin(), m_pHandlersToRemove.end(), delegate);
    if (queued != m_pHandlersToRemove.end()) {
        // Removed and added again within one event: the first handler stays.
        m_pHandlersToRemove.erase(queued);
        return;
    }
    // Queued until runDeferredChanges, which sorts it into the standard or targeted array by its
    // handler type.
    m_pHandlersToAdd->addObject(handler);
    m_bToAdd = true;
}

void KSTouchDispatcher::addTargetedDelegate(KSTouchDelegate* delegate, int priority, bool swallowsTouches)
{
    KSTouchHandler* handler = KSTargetedTouchHandler::handlerWithDelegate(delegate, priority, swallowsTouches);
    if (!handler)
        return;
    if (!m_bLocked) {
        // Same flow as addStandardDelegate, with the swallowing flag carried by the targeted
        // handler.
        forceAddHandler(handler, m_pTargetedHandlers);
        return;
    }
    auto queued = std::find(m_pHandlersToRemove.begin(), m_pHandlersToRemove.end(), delegate);
    if (queued != m_pHandlersToRemove.end()) {
        m_pHandlersToRemove.erase(queued);
        return;
    }
    m_pHandlersToAdd->addObject(handler);
    m_bToAdd = true;
}

// Removes the delegate from both arrays, so one call is enough whatever kind it was registered as.
// A delegate in neither array is ignored.
void KSTouchDispatcher::forceRemoveDelegate(KSTouchDelegate* delegate)
{
    if (KSTouchHandler* handler = findHandler(m_pStandardHandlers, delegate))
        m_pStandardHandlers->removeObject(handler);
    if (KSTouchHandler* handler = findHandler(m_pTargetedHandlers, delegate))
        m_pTargetedHandlers->removeObject(handler);
}

// Null is ignored. While locked, a removal first tries to cancel a pending add.
void KSTouchDispatcher::removeDelegate(KSTouchDelegate* delegate)
{
    if (!delegate)
        return;
    if (!m_bLocked) {
        forceRemoveDelegate(delegate);
        return;
    }
    // A handler still waiting to be added is simply dropped.
    if (KSTouchHandler* pending = findHandler(m_pHandlersToAdd, delegate)) {
        // Nothing was registered yet, so there is nothing to queue for removal.
        m_pHandlersToAdd->removeObject(pending);
        return;
    }
    // The same delegate may be queued more than once; later removals then find nothing and do
    // nothing.
    m_pHandlersToRemove.push_back(delegate);
    m_bToRemove = true;
}

// Pending adds and removals are left untouched here.
void KSTouchDispatcher::forceRemoveAllDelegates()
{
    m_pStandardHandlers->removeAllObjects();
    m_pTargetedHandlers->removeAllObjects();
}

void KSTouchDispatcher::removeAllDelegates()
{
    // runDeferredChanges applies this last, after the queued adds, so a delegate added during the
    // same event is cleared as well.
    if (m_bLocked)
        m_bToQuit = true;
    else
        forceRemoveAllDelegates();
}

// Walks the original set while swallowed touches are taken from mutableTouches, so the set being
// iterated is never changed. Handlers are visited in priority order for each touch.
void KSTouchDispatcher::dispatchTargeted(KSSet* touches, KSSet* mutableTouches, KSEvent* event,
                                         unsigned int index)
{
    for (KSObject* touchObject : *touches) {
        auto* touch = static_cast<KSTouch*>(touchObject);
        KSObject* object = nullptr;
        KS_ARRAY_FOREACH(m_pTargetedHandlers, object)
        {
            auto* handler = static_cast<KSTargetedTouchHandler*>(object);
            KSTouchDelegate* delegate = handler->getDelegate();
            bool claimed = false;
            // On began every handler is asked until one claims and swallows; the claim records the
            // touch in that handler's own set.
            if (index == KSTOUCHBEGAN) {
                claimed = delegate->ksTouchBegan(touch, event);
                if (claimed)
                    handler->getClaimedTouches()->addObject(touch);
            } else if (handler->getClaimedTouches()->containsObject(touch)) {
                // Later phases reach only handlers that claimed this touch; the rest skip it.
                claimed = true;
                switch (index) {
                case KSTOUCHMOVED:
                    delegate->ksTouchMoved(touch, event);
                    break;
                case KSTOUCHENDED:
                    delegate->ksTouchEnded(touch, event);
                    // Ended and cancelled drop the claim, so the touch can be claimed again later.
                    handler->getClaimedTouches()->removeObject(touch);
                    break;
                case KSTOUCHCANCELLED:
                    delegate->ksTouchCancelled(touch, event);
                    handler->getClaimedTouches()->removeObject(touch);
                    break;
                default:
                    break;
                }
            }
            // Unclaimed or non-swallowed touches go on to the next handler.
            if (claimed && handler->isSwallowsTouches()) {
                // When the two sets are the same there are no standard handlers, so nobody reads
                // what is left.
                if (mutableTouches != touches)
                    mutableTouches->removeObject(touch);
                // Lower-priority targeted handlers never see a swallowed touch.
                break;
            }
        }
    }
}

// Every standard handler gets the same remaining set, one call per handler, in array order.
void KSTouchDispatcher::dispatchStandard(KSSet* touches, KSEvent* event, unsigned int index)
{
    KSObject* object = nullptr;
    KS_ARRAY_FOREACH(m_pStandardHandlers, object)
    {
        KSTouchDelegate* delegate = static_cast<KSTouchHandler*>(object)->getDelegate();
        switch (index) {
        case KSTOUCHBEGAN:
            delegate->ksTouchesBegan(touches, event);
            break;
        case KSTOUCHMOVED:
            delegate->ksTouchesMoved(touches, event);
            break;
        case KSTOUCHENDED:
            delegate->ksTouchesEnded(touches, event);
            break;
        case KSTOUCHCANCELLED:
            delegate->ksTouchesCancelled(touches, event);
            break;
        default:
            break;
        }
    }
}

// Order: removals, then adds, then remove-all. An add that had cancelled a queued removal never
// reaches this queue.
void KSTouchDispatcher::runDeferredChanges()
{
    if (m_bToRemove) {
        m_bToRemove = false;
        // Swapped out first: a removal may release a delegate whose destructor
        // talks to the dispatcher again.
        std::vector<KSTouchDelegate*> toRemove;
        toRemove.swap(m_pHandlersToRemove);
        for (KSTouchDelegate* delegate : toRemove)
            forceRemoveDelegate(delegate);
    }
    // The add queue is iterated, then emptied in one step.
    if (m_bToAdd) {
        m_bToAdd = false;
        KSObject* object = nullptr;
        KS_ARRAY_FOREACH(m_pHandlersToAdd, object)
        {
            auto* handler = static_cast<KSTouchHandler*>(object);
            // The handler's runtime type decides its array.
            if (dynamic_cast<KSTargetedTouchHandler*>(handler))
                forceAddHandler(handler, m_pTargetedHandlers);
            else
                forceAddHandler(handler, m_pStandardHandlers);
        }
        m_pHandlersToAdd->removeAllObjects();
    }
    // Clearing runs last, so it wins over anything added above.
    if (m_bToQuit) {
        m_bToQuit = false;
        forceRemoveAllDelegates();
    }
}

// Runs one event: locks, dispatches targeted and then standard handlers, unlocks, and applies the
// queued changes. A null set or an index of ksTouchMax or more is ignored.
void KSTouchDispatcher::touches(KSSet* touches, KSEvent* event, unsigned int index)
{
    if (!touches || index >= ksTouchMax)
        return;
    // Held for the whole dispatch: a delegate may drop the last other reference.
    retain();
    // While set, add and remove calls only queue their work.
    m_bLocked = true;
    // Counts are taken once; the arrays cannot change until the lock is dropped.
    const uint32_t targetedCount = m_pTargetedHandlers->count();
    const uint32_t standardCount = m_pStandardHandlers->count();
    // A copy is made only when swallowing can matter to someone else, that is when both kinds of
    // handler exist.
    const bool needsCopy = targetedCount > 0 && standardCount > 0;
    KSSet* mutableTouches = needsCopy ? touches->mutableCopy() : touches;

    if (targetedCount > 0)
        dispatchTargeted(touches, mutableTouches, event, index);
    // Standard handlers are skipped when targeted ones swallowed every touch.
    if (standardCount > 0 && mutableTouches->count() > 0)
        dispatchStandard(mutableTouches, event, index);

    if (needsCopy)
        mutableTouches->release();
    // Unlocked before the deferred changes, so those changes act on the arrays directly.
    m_bLocked = false;
    runDeferredChanges();
    // Balances the retain above; this may be the last reference.
    release();
}

// Each phase entry point is a no-op while dispatching is disabled.
void KSTouchDispatcher::touchesBegan(KSSet* touchSet, KSEvent* event)
{
    if (m_bDispatchEvents)
        touches(touchSet, event, KSTOUCHBEGAN);
}

void KSTouchDispatcher::touchesMoved(KSSet* touchSet, KSEvent* event)
{
    if (m_bDispatchEvents)
        touches(touchSet, event, KSTOUCHMOVED);
}

void KSTouchDispatcher::touchesEnded(KSSet* touchSet, KSEvent* event)
{
    if (m_bDispatchEvents)
        touches(touchSet, event, KSTOUCHENDED);
}

void KSTouchDispatcher::touchesCancelled(KSSet* touchSet, KSEvent* event)
{
    if (m_bDispatchEvents)
        touches(touchSet, event, KSTOUCHCANCELLED);
}

} // namespace kestrel
