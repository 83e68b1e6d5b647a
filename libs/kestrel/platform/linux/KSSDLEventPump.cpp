#include "platform/linux/KSSDLEventPump.h"

#include "core/KSDirector.h"
#include "core/KSKeypadDispatcher.h"
#include "platform/KSEGLView.h"
#include "platform/KSLifecycleDelegate.h"
#include "platform/linux/KSSDLWindowSurface.h"

#include <SDL.h>

namespace kestrel {

namespace {

KSEGLView* currentView()
{
    return dynamic_cast<KSEGLView*>(KSDirector::sharedDirector()->getOpenGLView());
}

void sendTouch(KSTouchPhase phase, int64_t id, float x, float y)
{
    if (KSEGLView* view = currentView())
        view->handleSurfaceTouches(phase, 1, &id, &x, &y);
}

} // namespace

KSSDLEventPump::KSSDLEventPump(KSSDLWindowSurface& surface, KSLifecycleDelegate& lifecycle)
    : m_surface(surface), m_lifecycle(lifecycle)
{
}

void KSSDLEventPump::pumpEvents()
{
    SDL_Event event;
    while (SDL_PollEvent(&event))
        handleEvent(event);
}

void KSSDLEventPump::handleEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_QUIT:
        m_lifecycle.applicationWillTerminate();
        break;
    case SDL_WINDOWEVENT:
        handleWindowEvent(event);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
        handleMouse(event);
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        handleFinger(event);
        break;
    case SDL_KEYDOWN:
        handleKey(event);
        break;
    default:
        break;
    }
}

void KSSDLEventPump::handleWindowEvent(const SDL_Event& event)
{
    if (event.window.windowID != m_surface.getWindowId())
        return;
    switch (event.window.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
        m_lifecycle.applicationWillResignActive();
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        m_lifecycle.applicationDidBecomeActive();
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        m_lifecycle.applicationDidEnterBackground();
        break;
    case SDL_WINDOWEVENT_RESTORED:
        m_lifecycle.applicationWillEnterForeground();
        break;
    case SDL_WINDOWEVENT_CLOSE:
        m_lifecycle.applicationWillTerminate();
        break;
    default:
        break;
    }
}

void KSSDLEventPump::handleMouse(const SDL_Event& event)
{
    if (event.type == SDL_MOUSEMOTION) {
        if (!m_mouseDown || !(event.motion.state & SDL_BUTTON_LMASK))
            return;
        sendTouch(kKSTouchPhaseMoved, kMouseTouchId, event.motion.x * m_surface.getPixelScaleX(),
                  event.motion.y * m_surface.getPixelScaleY());
        return;
    }
    if (event.button.button != SDL_BUTTON_LEFT)
        return;
    const float x = event.button.x * m_surface.getPixelScaleX();
    const float y = event.button.y * m_surface.getPixelScaleY();
    if (event.type == SDL_MOUSEBUTTONDOWN) {
        m_mouseDown = true;
        sendTouch(kKSTouchPhaseBegan, kMouseTouchId, x, y);
    } else if (m_mouseDown) {
        m_mouseDown = false;
        sendTouch(kKSTouchPhaseEnded, kMouseTouchId, x, y);
    }
}

void KSSDLEventPump::handleFinger(const SDL_Event& event)
{
    // Finger positions are fractions of the window.
    const float x = event.tfinger.x * m_surface.getWidth();
    const float y = event.tfinger.y * m_surface.getHeight();
    const auto id = static_cast<int64_t>(event.tfinger.fingerId);
    if (id == kMouseTouchId)
        return;
    if (event.type == SDL_FINGERDOWN)
        sendTouch(kKSTouchPhaseBegan, id, x, y);
    else if (event.type == SDL_FINGERMOTION)
        sendTouch(kKSTouchPhaseMoved, id, x, y);
    else
        sendTouch(kKSTouchPhaseEnded, id, x, y);
}

void KSSDLEventPump::handleKey(const SDL_Event& event)
{
    if (event.key.repeat)
        return;
    KSKeypadDispatcher* keypad = KSDirector::sharedDirector()->getKeypadDispatcher();
    if (!keypad)
        return;
    switch (event.key.keysym.sym) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
        keypad->dispatchKeypadMSG(kTypeBackClicked);
        break;
    case SDLK_MENU:
        keypad->dispatchKeypadMSG(kTypeMenuClicked);
        break;
    default:
        break;
    }
}

} // namespace kestrel
