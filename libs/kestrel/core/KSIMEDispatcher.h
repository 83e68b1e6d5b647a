#pragma once

#include <cstddef>
#include <list>

namespace kestrel {

class KSIMEDelegate;
struct KSIMEKeyboardNotificationInfo;

// Carries typed text to the delegate attached to the keyboard and keyboard
// movements to every registered delegate. Delegates are not owned.
class KSIMEDispatcher {
public:
    static KSIMEDispatcher* sharedDispatcher();

    void addDelegate(KSIMEDelegate* delegate);
    // Also detaches it from the keyboard.
    void removeDelegate(KSIMEDelegate* delegate);
    // A registered delegate receives typed text from now on.
    bool attachDelegateWithIME(KSIMEDelegate* delegate);
    void detachDelegateWithIME(KSIMEDelegate* delegate);

    void dispatchInsertText(const char* text, size_t length);
    void dispatchDeleteBackward();
    void dispatchKeyboardWillShow(const KSIMEKeyboardNotificationInfo& info);
    void dispatchKeyboardDidShow(const KSIMEKeyboardNotificationInfo& info);
    void dispatchKeyboardWillHide(const KSIMEKeyboardNotificationInfo& info);
    void dispatchKeyboardDidHide(const KSIMEKeyboardNotificationInfo& info);

private:
    std::list<KSIMEDelegate*> m_delegates;
    KSIMEDelegate* m_pDelegateWithIme = nullptr;
};

} // namespace kestrel
