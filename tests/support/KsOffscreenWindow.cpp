#include "KsOffscreenWindow.h"

#include "KsLoadedModules.h"

#include <cstdlib>

KsOffscreenWindow::KsOffscreenWindow(int width, int height)
{
    const bool offscreen =
        !std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY");
    if (offscreen)
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    m_surface.reset(kestrel::KSSDLWindowSurface::create("test", width, height));
    if (offscreen)
        unsetenv("SDL_VIDEODRIVER");
}

KsOffscreenWindow::~KsOffscreenWindow()
{
    close();
}

void KsOffscreenWindow::close()
{
    if (!m_surface)
        return;
    ksKeepLoadedModules();
    m_surface.reset();
}
