#pragma once

#include "platform/linux/KSSDLWindowSurface.h"

#include <memory>

// A real SDL window for a test, off screen unless the shell names a display
// or a video driver. The modules loaded while it is open, the GL driver
// among them, stay loaded after it closes (see ksKeepLoadedModules).
class KsOffscreenWindow {
public:
    KsOffscreenWindow(int width, int height);
    ~KsOffscreenWindow();
    KsOffscreenWindow(const KsOffscreenWindow&) = delete;
    KsOffscreenWindow& operator=(const KsOffscreenWindow&) = delete;

    // Null when no window could be opened (the test skips).
    kestrel::KSSDLWindowSurface* surface() const { return m_surface.get(); }
    void close();

private:
    std::unique_ptr<kestrel::KSSDLWindowSurface> m_surface;
};
