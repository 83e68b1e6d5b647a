/*
 * Routes input-method events to delegates held by one process-wide instance. Typed text and
 * backspace go only to the single attached delegate, while keyboard show and hide notifications go
 * to every registered delegate in list order. attachDelegateWithIME accepts only a delegate
 * already added with addDelegate, and removeDelegate also clears the attachment. Pointers are
 * stored as given and are never retained or freed here.
 */
#include "core/KSIMEDispatcher.h"

#include "core/KSIMEDelegate.h"

#include <algorithm>

namespace kestrel {

KSIMEDispatcher* KSIMEDispatcher::sharedDispatcher()
{
    // A function-local static is built on the first call and lives for the rest of the process.
    // C++11 makes its construction thread-safe, but that guarantee does not extend to the members
    // it holds.
    static KSIMEDispatcher dispatcher;
    return &dispatcher;
}

void KSIMEDispatcher::addDelegate(KSIMEDelegate* delegate)
{
    // Null and already-listed delegates are ignored, so each delegate appears at most once and
    // gets each notification once.
    if (delegate && std::find(m_delegates.begin(), m_delegates.end(), delegate) == m_delegates.end())
        m_delegates.push_back(delegate);
}

void KSIMEDispatcher::removeDelegate(KSIMEDelegate* delegate)
{
    // std::list::remove erases every equal element; a delegate that is not listed leaves the list
    // unchanged.
    m_delegates.remove(delegate);
    if (m_pDelegateWithIme == delegate)
        m_pDelegateWithIme = nullptr;
}

bool KSIMEDispatcher::attachDelegateWithIME(KSIMEDelegate* delegate)
{
    // Attaching replaces any earlier attachment without notice; an unlisted or null delegate is
    // refused and the current one stays.
    if (!delegate || std::find(m_delegates.begin(), m_delegates.end(), delegate) == m_delegates.end())
        return false;
    m_pDelegateWithIme = delegate;
    return true;
}

void KSIMEDispatcher::detachDelegateWithIME(KSIMEDelegate* delegate)
{
    // Only the attached delegate clears the attachment; any other pointer leaves it as is.
    if (m_pDelegateWithIme == delegate)
        m_pDelegateWithIme = nullptr;
}

void KSIMEDispatcher::dispatchInsertText(const char* text, size_t length)
{
    // Null text, zero length, or no attached delegate drops the event before any delegate sees it.
    if (m_pDelegateWithIme && text && length > 0)
        m_pDelegateWithIme->insertText(text, length);
}

void KSIMEDispatcher::dispatchDeleteBackward()
{
    if (m_pDelegateWithIme)
        m_pDelegateWithIme->deleteBackward();
}

// Each keyboard notification reaches every delegate in list order, with its
// own copy of the info.
void KSIMEDispatcher::dispatchKeyboardWillShow(const KSIMEKeyboardNotificationInfo& info)
{
    for (KSIMEDelegate* delegate : m_delegates) {
        // A fresh copy for each call means a delegate that edits its info cannot change what later
        // delegates receive.
        KSIMEKeyboardNotificationInfo copy = info;
        delegate->keyboardWillShow(copy);
    }
}

void KSIMEDispatcher::dispatchKeyboardDidShow(const KSIMEKeyboardNotificationInfo& info)
{
    for (KSIMEDelegate* delegate : m_delegates) {
        KSIMEKeyboardNotificationInfo copy = info;
        delegate->keyboardDidShow(copy);
    }
}

void KSIMEDispatcher::dispatchKeyboardWillHide(const KSIMEKeyboardNotificationInfo& info)
{
    for (KSIMEDelegate* delegate : m_delegates) {
        KSIMEKeyboardNotificationInfo copy = info;
        delegate->keyboardWillHide(copy);
    }
}

void KSIMEDispatcher::dispatchKeyboardDidHide(const KSIMEKeyboardNotificationInfo& info)
{
    for (KSIMEDelegate* delegate : m_delegates) {
        KSIMEKeyboardNotificationInfo copy = info;
        delegate->keyboardDidHide(copy);
    }
}

} // namespace kestrel
