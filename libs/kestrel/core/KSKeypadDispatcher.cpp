/*
 * Delivers back and menu key presses to keypad delegates. Each delegate is wrapped in a retaining
 * KSKeypadHandler kept in a KSArray in registration order. While dispatchKeypadMSG walks that
 * array it sets m_bLocked, and addDelegate and removeDelegate then queue their delegate instead of
 * changing the array. The queues are applied when the walk ends, removals first. The force
 * variants change the array at once and are what the queued requests finally run.
 */
#include "core/KSKeypadDispatcher.h"

#include "base/KSArray.h"
#include "core/KSKeypadDelegate.h"
#include "core/KSKeypadHandler.h"

namespace kestrel {

KSKeypadDispatcher::KSKeypadDispatcher() : m_pDelegates(new KSArray())
{
    // Room for eight queued requests per dispatch before the vectors reallocate.
    m_handlersToAdd.reserve(8);
    m_handlersToRemove.reserve(8);
}

KSKeypadDispatcher::~KSKeypadDispatcher()
{
    m_pDelegates->release();
}

uint32_t KSKeypadDispatcher::getDelegateCount() const
{
    return m_pDelegates->count();
}

void KSKeypadDispatcher::addDelegate(KSKeypadDelegate* delegate)
{
    if (!delegate)
        return;
    if (!m_bLocked) {
        forceAddDelegate(delegate);
        return;
    }
    m_handlersToAdd.push_back(delegate);
    m_bToAdd = true;
}

void KSKeypadDispatcher::removeDelegate(KSKeypadDelegate* delegate)
{
    if (!delegate)
        return;
    if (!m_bLocked) {
        forceRemoveDelegate(delegate);
        return;
    }
    m_handlersToRemove.push_back(delegate);
    m_bToRemove = true;
}

void KSKeypadDispatcher::forceAddDelegate(KSKeypadDelegate* delegate)
{
    // A delegate that is not a KSObject yields a null handler and is skipped, so nothing is
    // registered for it.
    if (KSKeypadHandler* handler = KSKeypadHandler::handlerWithDelegate(delegate))
        m_pDelegates->addObject(handler);
}

void KSKeypadDispatcher::forceRemoveDelegate(KSKeypadDelegate* delegate)
{
    KSObject* object = nullptr;
    // Returning right after the first match keeps the walk off the changed array; a delegate added
    // twice keeps its later handler.
    KS_ARRAY_FOREACH(m_pDelegates, object)
    {
        if (static_cast<KSKeypadHandler*>(object)->getDelegate() == delegate) {
            m_pDelegates->removeObject(object);
            return;
        }
    }
}

bool KSKeypadDispatcher::dispatchKeypadMSG(KSKeypadMSGType type)
{
    // A copy: the filter may replace itself.
    if (const KeyFilter filter = m_filter) {
        if (filter(type))
            return true;
    }
    // This reference keeps the dispatcher alive if a delegate drops the last other one during the
    // walk; the matching release is the last step.
    retain();
    m_bLocked = true;
    // Counted before the walk, so an empty array makes the call return false even though the steps
    // below still run.
    const bool delivered = m_pDelegates->count() > 0;
    KSObject* object = nullptr;
    KS_ARRAY_FOREACH(m_pDelegates, object)
    {
        KSKeypadDelegate* delegate = static_cast<KSKeypadHandler*>(object)->getDelegate();
        if (type == kTypeBackClicked)
            delegate->keyBackClicked();
        else if (type == kTypeMenuClicked)
            delegate->keyMenuClicked();
    }
    m_bLocked = false;
    if (m_bToRemove) {
        m_bToRemove = false;
        // Swapping into a local empties the queue first, so the forced calls loop over a vector
        // nothing else changes.
        std::vector<KSKeypadDelegate*> toRemove;
        toRemove.swap(m_handlersToRemove);
        for (KSKeypadDelegate* delegate : toRemove)
            forceRemoveDelegate(delegate);
    }
    // Removals run before additions. E.g. an unregistered delegate that is added and then removed
    // during one dispatch has nothing to remove and ends up registered.
    if (m_bToAdd) {
        m_bToAdd = false;
        std::vector<KSKeypadDelegate*> toAdd;
        toAdd.swap(m_handlersToAdd);
        for (KSKeypadDelegate* delegate : toAdd)
            forceAddDelegate(delegate);
    }
    release();
    return delivered;
}

} // namespace kestrel
