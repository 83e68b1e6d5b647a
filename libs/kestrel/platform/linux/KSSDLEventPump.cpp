/*
 * Turns SDL events into KSWindowInput calls and into text-editing calls on the shared IME
 * dispatcher. pumpEvents drains the queue, and handleEvent sorts each event by type into a
 * handler. Window events count only for the surface's own window, and pointer positions are
 * converted to drawable pixels using the surface's scale or size. Only the left button, vertical
 * wheel turns, fingers and a few keys get through; every other event is ignored.
 */
#include "platform/linux/KSSDLEventPump.h"

#include "platform/linux/KSSDLWindowSurface.h"

#include "core/KSIMEDispatcher.h"

#include <SDL.h>

namespace kestrel {

KSSDLEventPump::KSSDLEventPump(KSSDLWindowSurface& surface, KSLifecycleDelegate& lifecycle)
    : m_surface(surface), m_input(lifecycle)
{
}

void KSSDLEventPump::pumpEvents()
{
    SDL_Event event;
    // SDL_PollEvent returns 0 once the queue is empty, so each call handles everything that has
    // queued up so far and never blocks.
    while (SDL_PollEvent(&event))
        handleEvent(event);
}

void KSSDLEventPump::handleEvent(const SDL_Event& event)
{
    switch (event.type) {
    // A quit request, such as one from the desktop, is reported the same way as closing the
    // window.
    case SDL_QUIT:
        m_input.windowEvent(kKSWindowClosed);
        break;
    case SDL_WINDOWEVENT:
        handleWindowEvent(event);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
        handleMouse(event);
        break;
    case SDL_MOUSEWHEEL:
        handleWheel(event);
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        handleFinger(event);
        break;
    case SDL_KEYDOWN:
        handleKey(event);
        break;
    case SDL_TEXTINPUT:
        // Typed text goes to the text field that holds the keyboard, if any.
        KSIMEDispatcher::sharedDispatcher()->dispatchInsertText(event.text.text,
                                                               SDL_strlen(event.text.text));
        break;
    default:
        break;
    }
}

void KSSDLEventPump::handleWindowEvent(const SDL_Event& event)
{
    // Events for any other SDL window are ignored.
    if (event.window.windowID != m_surface.getWindowId())
        return;
    switch (event.window.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
        m_input.windowEvent(kKSWindowFocusLost);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        m_input.windowEvent(kKSWindowFocusGained);
        break;
    // Hiding and minimising both mean the frame is no longer visible, so they share one signal;
    // showing and restoring likewise share one.
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
        m_input.windowEvent(kKSWindowMinimized);
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
        m_input.windowEvent(kKSWindowRestored);
        break;
    case SDL_WINDOWEVENT_CLOSE:
        m_input.windowEvent(kKSWindowClosed);
        break;
    default:
        break;
    }
}

void KSSDLEventPump::handleMouse(const SDL_Event& event)
{
    // SDL reports mouse positions in window units; touches want drawable pixels.
    const float scaleX = m_surface.getPixelScaleX();
    const float scaleY = m_surface.getPixelScaleY();
    if (event.type == SDL_MOUSEMOTION) {
        // Motion is passed on only while the left button is held, so it reports drags and not
        // hovering.
        if (event.motion.state & SDL_BUTTON_LMASK)
            m_input.mouseMoved(event.motion.x * scaleX, event.motion.y * scaleY);
        return;
    }
    // Only the left button counts as a touch; the right and middle buttons are ignored.
    if (event.button.button != SDL_BUTTON_LEFT)
        return;
    if (event.type == SDL_MOUSEBUTTONDOWN)
        m_input.mouseButtonDown(event.button.x * scaleX, event.button.y * scaleY);
    else
        m_input.mouseButtonUp(event.button.x * scaleX, event.button.y * scaleY);
}

void KSSDLEventPump::handleWheel(const SDL_Event& event)
{
    // Wheel events that SDL made from touches are skipped, and so are purely horizontal scrolls,
    // which leave y at 0.
    if (event.wheel.which == SDL_TOUCH_MOUSEID || event.wheel.y == 0)
        return;
    int x = 0, y = 0;
    // Wheel events carry no pointer position, so the cursor's current position is read instead.
    SDL_GetMouseState(&x, &y);
    // With a flipped ("natural") direction the sign is reversed, so one notch the same physical
    // way always gives the same sign.
    const float lines = static_cast<float>(event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y
                                                                                           : event.wheel.y);
    m_input.mouseWheel(x * m_surface.getPixelScaleX(), y * m_surface.getPixelScaleY(), lines);
}

void KSSDLEventPump::handleFinger(const SDL_Event& event)
{
    // Finger positions are fractions of the window.
    const float x = event.tfinger.x * m_surface.getWidth();
    const float y = event.tfinger.y * m_surface.getHeight();
    const auto id = static_cast<int64_t>(event.tfinger.fingerId);
    if (event.type == SDL_FINGERDOWN)
        m_input.fingerDown(id, x, y);
    else if (event.type == SDL_FINGERMOTION)
        m_input.fingerMoved(id, x, y);
    else
        m_input.fingerUp(id, x, y);
}

void KSSDLEventPump::handleKey(const SDL_Event& event)
{
    // Auto-repeat is ignored, so holding Escape sends "back" only once.
    if (event.key.repeat)
        return;
    switch (event.key.keysym.sym) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
        m_input.keyPressed(kKSKeyBack);
        break;
    case SDLK_MENU:
        m_input.keyPressed(kKSKeyMenu);
        break;
    // Backspace edits the focused text field rather than going through KSWindowInput.
    case SDLK_BACKSPACE:
        KSIMEDispatcher::sharedDispatcher()->dispatchDeleteBackward();
        break;
    default:
        break;
    }
}

} // namespace kestrel
