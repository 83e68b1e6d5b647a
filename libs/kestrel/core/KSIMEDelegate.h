#pragma once

#include "base/KSRect.h"

#include <cstddef>

namespace kestrel {

// Keyboard rectangles before and after its animation, in design units.
struct KSIMEKeyboardNotificationInfo {
    KSRect begin;
    KSRect end;
    float duration = 0.0f;
};

// Receiver of typed text and keyboard movements.
class KSIMEDelegate {
public:
    virtual ~KSIMEDelegate() = default;

    virtual void insertText(const char* text, size_t length) { (void)text, (void)length; }
    virtual void deleteBackward() {}
    virtual void keyboardWillShow(KSIMEKeyboardNotificationInfo&) {}
    virtual void keyboardDidShow(KSIMEKeyboardNotificationInfo&) {}
    virtual void keyboardWillHide(KSIMEKeyboardNotificationInfo&) {}
    virtual void keyboardDidHide(KSIMEKeyboardNotificationInfo&) {}
};

} // namespace kestrel
