#pragma once

#include "platform/linux/KSSDLWindowSurface.h"

#include <memory>
#include <set>
#include <string>

// A real SDL window for a test, off screen unless the shell names a display
// or a video driver. The modules that opening it loaded, the GL driver among
// them, stay loaded after it closes (see ksKeepModulesLoaded); modules loaded
// later, by the test while it is open, are not kept, so their leaks still
// show.
class KsOffscreenWindow {
public:
    KsOffscreenWindow(int width, int height);
    ~KsOffscreenWindow();
    KsOffscreenWindow(const KsOffscreenWindow&) = delete;
    KsOffscreenWindow& operator=(const KsOffscreenWindow&) = delete;

    // Null when no window could be opened (the test skips).
    kestrel::KSSDLWindowSurface* surface() const { return m_surface.get(); }
    // The paths of the modules mapped by opening the window.
    const std::set<std::string>& modulesItsOpeningLoaded() const { return m_openingLoaded; }
    void close();

private:
    std::unique_ptr<kestrel::KSSDLWindowSurface> m_surface;
    std::set<std::string> m_openingLoaded;
};
