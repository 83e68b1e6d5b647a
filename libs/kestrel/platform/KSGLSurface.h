#pragma once

#include <cstdint>
#include <vector>

namespace kestrel {

// A drawable with a current OpenGL ES 2.0 context: an off-screen buffer for
// tests and tools, or a window for players. The last surface that finished
// its set-up is the shared one, which the GL view draws into.
class KSGLSurface {
public:
    KSGLSurface() = default;
    KSGLSurface(const KSGLSurface&) = delete;
    KSGLSurface& operator=(const KSGLSurface&) = delete;
    virtual ~KSGLSurface();

    // Drawable size in pixels.
    virtual int getWidth() const = 0;
    virtual int getHeight() const = 0;
    // Makes this surface's context current on the calling thread.
    virtual bool makeCurrent() = 0;
    // Presents the frame just drawn.
    virtual void swapBuffers() = 0;
    // Hides a window (the view leaving the screen); off-screen surfaces ignore it.
    virtual void close() {}

    // Reads the bound framebuffer as RGBA rows, top row first. False without
    // a context or on a GL error.
    bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) const;

    static KSGLSurface* sharedSurface();

protected:
    // Called by a back end once its context is current.
    void becomeShared();
};

} // namespace kestrel
