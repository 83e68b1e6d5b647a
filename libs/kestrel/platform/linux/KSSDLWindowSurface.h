#pragma once

#include "platform/KSGLSurface.h"

struct SDL_Window;

namespace kestrel {

// The player's fixed-size window: SDL2 with an OpenGL ES 2.0 context (RGBA8, 16-bit
// depth), vsync where the driver offers it. The drawable size is the frame
// size.
class KSSDLWindowSurface : public KSGLSurface {
public:
    // Null (reason logged) when there is no display or no ES 2.0 context.
    static KSSDLWindowSurface* create(const char* title, int width, int height);
    ~KSSDLWindowSurface() override;

    int getWidth() const override { return m_width; }
    int getHeight() const override { return m_height; }
    bool makeCurrent() override;
    void swapBuffers() override;
    void close() override;

    // Drawable pixels per window unit, for mapping mouse positions.
    float getPixelScaleX() const;
    float getPixelScaleY() const;
    unsigned getWindowId() const;
    // Whether the desktop may blank the screen or start its screen saver
    // while the window is open (allowed from the start).
    void setScreenSaverAllowed(bool allowed);

private:
    KSSDLWindowSurface() = default;
    bool init(const char* title, int width, int height);
    void refreshDrawableSize();

    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
    int m_width = 0;
    int m_height = 0;
};

} // namespace kestrel
