#pragma once

#include "core/KSIMEDelegate.h"

// Holds the typing keyboard for one text receiver: while held, typed text
// and the backspace key reach it.
class KeyboardFocus {
public:
    explicit KeyboardFocus(kestrel::KSIMEDelegate* receiver) : m_receiver(receiver) {}
    ~KeyboardFocus() { release(); }
    KeyboardFocus(const KeyboardFocus&) = delete;
    KeyboardFocus& operator=(const KeyboardFocus&) = delete;

    void take();
    void release();
    bool held() const { return m_held; }

private:
    kestrel::KSIMEDelegate* m_receiver;
    bool m_held = false;
};
