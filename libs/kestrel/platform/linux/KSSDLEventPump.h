#pragma once

#include <cstdint>

union SDL_Event;

namespace kestrel {

class KSLifecycleDelegate;
class KSSDLWindowSurface;

// Turns the window's SDL events into engine input: the left mouse button
// and touch-screen fingers become touches in drawable pixels, Escape and the
// back key reach keypad delegates as "back", the menu key as "menu", and
// window focus, minimising and closing become life-cycle events.
class KSSDLEventPump {
public:
    // The identity of the mouse's one finger.
    static constexpr int64_t kMouseTouchId = -1;

    KSSDLEventPump(KSSDLWindowSurface& surface, KSLifecycleDelegate& lifecycle);

    // Handles every pending event.
    void pumpEvents();
    void handleEvent(const SDL_Event& event);

private:
    void handleWindowEvent(const SDL_Event& event);
    void handleMouse(const SDL_Event& event);
    void handleFinger(const SDL_Event& event);
    void handleKey(const SDL_Event& event);

    KSSDLWindowSurface& m_surface;
    KSLifecycleDelegate& m_lifecycle;
    bool m_mouseDown = false;
};

} // namespace kestrel
