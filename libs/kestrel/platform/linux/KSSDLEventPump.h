#pragma once

#include "platform/KSWindowInput.h"

union SDL_Event;

namespace kestrel {

class KSSDLWindowSurface;

// Feeds the window's SDL events to KSWindowInput: the left mouse button, the
// wheel and touch-screen fingers (scaled to drawable pixels), Escape and the back key
// as "back", the menu key as "menu", focus, minimising (or hiding), restoring
// (or showing) and closing.
class KSSDLEventPump {
public:
    KSSDLEventPump(KSSDLWindowSurface& surface, KSLifecycleDelegate& lifecycle);

    // Handles every pending event.
    void pumpEvents();
    void handleEvent(const SDL_Event& event);

private:
    void handleWindowEvent(const SDL_Event& event);
    void handleMouse(const SDL_Event& event);
    void handleWheel(const SDL_Event& event);
    void handleFinger(const SDL_Event& event);
    void handleKey(const SDL_Event& event);

    KSSDLWindowSurface& m_surface;
    KSWindowInput m_input;
};

} // namespace kestrel
