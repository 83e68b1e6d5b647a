/*
 * Opens an SDL2 window with an OpenGL ES 2.0 context and acts as the engine's GL surface. create
 * builds the object and runs init, which sets the GL attributes and hints, makes the window and
 * context, makes the context current, turns on vsync and reads the drawable size. The cached
 * drawable size is the frame size. The pixel-scale getters compare it with the window size, so
 * that mouse positions can be mapped to pixels. The destructor undoes init in reverse and shuts
 * SDL down once nothing else still uses it.
 */
#include "platform/linux/KSSDLWindowSurface.h"

#include "platform/KSLog.h"

#include <SDL.h>

namespace kestrel {

KSSDLWindowSurface* KSSDLWindowSurface::create(const char* title, int width, int height)
{
    auto* surface = new KSSDLWindowSurface();
    if (!surface->init(title, width, height)) {
        // The destructor also releases whatever init managed to create before it failed.
        delete surface;
        return nullptr;
    }
    return surface;
}

bool KSSDLWindowSurface::init(const char* title, int width, int height)
{
    // The game decides when the screen stays awake (setScreenSaverAllowed).
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        KSLog("window: no video: %s", SDL_GetError());
        return false;
    }
    // These attributes must be set before the window and context are created, because SDL reads
    // them then.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Touch devices would otherwise also send synthetic mouse events.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");

    // A null title becomes an empty one. Without a resizable flag the window keeps the size it was
    // given.
    m_window = SDL_CreateWindow(title ? title : "", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                height, SDL_WINDOW_OPENGL);
    if (!m_window) {
        KSLog("window: cannot open %dx%d: %s", width, height, SDL_GetError());
        return false;
    }
    m_context = SDL_GL_CreateContext(m_window);
    if (!m_context) {
        KSLog("window: no OpenGL ES 2.0 context: %s", SDL_GetError());
        return false;
    }
    if (!makeCurrent())
        return false;
    // A swap interval of 1 waits for vertical blank on each swap; when that is refused, only the
    // main loop's clock sets the pace.
    if (SDL_GL_SetSwapInterval(1) != 0)
        KSLog("window: no vsync, the frame clock paces alone");
    // m_width and m_height are taken from the drawable rather than from the requested size.
    refreshDrawableSize();
    KSLog("kestrel: surface size: %dx%d", m_width, m_height);
    becomeShared();
    return true;
}

void KSSDLWindowSurface::setScreenSaverAllowed(bool allowed)
{
    if (allowed)
        SDL_EnableScreenSaver();
    else
        SDL_DisableScreenSaver();
}

KSSDLWindowSurface::~KSSDLWindowSurface()
{
    if (m_context) {
        // The context stops being current before it is deleted, so no call afterwards can use a
        // deleted context.
        if (SDL_GL_GetCurrentContext() == m_context)
            SDL_GL_MakeCurrent(m_window, nullptr);
        SDL_GL_DeleteContext(m_context);
    }
    if (m_window)
        SDL_DestroyWindow(m_window);
    // SDL counts each subsystem's users, so this releases only this object's share of video and
    // events.
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    // The last user also lets SDL release its global helpers (D-Bus among them).
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0)
        SDL_Quit();
}

bool KSSDLWindowSurface::makeCurrent()
{
    if (!m_window || !m_context)
        return false;
    if (SDL_GL_MakeCurrent(m_window, m_context) != 0) {
        KSLog("window: cannot make the context current: %s", SDL_GetError());
        return false;
    }
    return true;
}

void KSSDLWindowSurface::swapBuffers()
{
    if (m_window)
        SDL_GL_SwapWindow(m_window);
}

// Closing only hides the window; it and the context stay until the object is destroyed.
void KSSDLWindowSurface::close()
{
    if (m_window)
        SDL_HideWindow(m_window);
}

void KSSDLWindowSurface::refreshDrawableSize()
{
    if (m_window)
        SDL_GL_GetDrawableSize(m_window, &m_width, &m_height);
}

float KSSDLWindowSurface::getPixelScaleX() const
{
    int windowWidth = 0, windowHeight = 0;
    SDL_GetWindowSize(m_window, &windowWidth, &windowHeight);
    // A drawable 1600 wide in a window 800 wide gives 2.0. A window width of 0 gives 1.0, which
    // avoids dividing by zero.
    return windowWidth > 0 ? static_cast<float>(m_width) / windowWidth : 1.0f;
}

float KSSDLWindowSurface::getPixelScaleY() const
{
    int windowWidth = 0, windowHeight = 0;
    SDL_GetWindowSize(m_window, &windowWidth, &windowHeight);
    return windowHeight > 0 ? static_cast<float>(m_height) / windowHeight : 1.0f;
}

unsigned KSSDLWindowSurface::getWindowId() const
{
    // Gives 0 when there is no window.
    return m_window ? SDL_GetWindowID(m_window) : 0;
}

} // namespace kestrel
