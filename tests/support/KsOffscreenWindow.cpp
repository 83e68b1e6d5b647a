/*
 * Opens the SDL window surface and records which modules its opening mapped, so close() can keep
 * them loaded before the surface goes. The offscreen driver is set only when the shell names no
 * driver or display, and only around the creation call.
 */
#include "KsOffscreenWindow.h"

#include "KsLoadedModules.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

KsOffscreenWindow::KsOffscreenWindow(int width, int height)
{
    const bool offscreen =
        !std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY");
    if (offscreen)
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const std::set<std::string> before = ksLoadedModules();
    m_surface.reset(kestrel::KSSDLWindowSurface::create("test", width, height));
    const std::set<std::string> after = ksLoadedModules();
    // Both sets are sorted, so the difference is exactly the modules new since before.
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(),
                        std::inserter(m_openingLoaded, m_openingLoaded.end()));
    if (offscreen)
        unsetenv("SDL_VIDEODRIVER");
}

KsOffscreenWindow::~KsOffscreenWindow()
{
    close();
}

void KsOffscreenWindow::close()
{
    // A second close, or the destructor after close(), does nothing.
    if (!m_surface)
        return;
    // Before the surface goes: closing it unloads the driver.
    ksKeepModulesLoaded(m_openingLoaded);
    m_surface.reset();
}
