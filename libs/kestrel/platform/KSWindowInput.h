#pragma once

#include <cstdint>

namespace kestrel {

class KSLifecycleDelegate;

enum KSWindowEvent {
    kKSWindowFocusLost,
    kKSWindowFocusGained,
    kKSWindowMinimized,
    kKSWindowRestored,
    kKSWindowClosed,
};

enum KSInputKey {
    kKSKeyBack,
    kKSKeyMenu,
};

// What a window's input means to the engine, whatever library delivers it:
// the left mouse button is one finger, touch-screen fingers are touches
// (positions in drawable pixels), the wheel reaches the wheel delegates,
// back and menu keys reach the keypad delegates, and window events become
// life-cycle events. Touches go to the
// director's current GL view.
class KSWindowInput {
public:
    // The identity of the mouse's one finger.
    static constexpr int64_t kMouseTouchId = -1;

    explicit KSWindowInput(KSLifecycleDelegate& lifecycle);

    void mouseButtonDown(float x, float y);
    // Only while the button is held.
    void mouseMoved(float x, float y);
    void mouseButtonUp(float x, float y);
    // A turn of the wheel with the pointer at (x, y); lines as the wheel delegates take them.
    void mouseWheel(float x, float y, float lines);
    void fingerDown(int64_t fingerId, float x, float y);
    void fingerMoved(int64_t fingerId, float x, float y);
    void fingerUp(int64_t fingerId, float x, float y);
    void keyPressed(KSInputKey key);
    void windowEvent(KSWindowEvent event);

private:
    KSLifecycleDelegate& m_lifecycle;
    bool m_mouseDown = false;
};

} // namespace kestrel
