#pragma once

#include "platform/KSGLSurface.h"

namespace kestrel {

// An OpenGL ES 2.0 context on Mesa's surfaceless EGL platform with an
// off-screen pbuffer (RGBA8, 16-bit depth): works without any display.
class KSEGLHeadlessSurface : public KSGLSurface {
public:
    // Null when EGL, the config, the context or the pbuffer cannot be made;
    // the reason is logged.
    static KSEGLHeadlessSurface* create(int width = 960, int height = 640);
    ~KSEGLHeadlessSurface() override;

    int getWidth() const override { return m_width; }
    int getHeight() const override { return m_height; }
    bool makeCurrent() override;
    void swapBuffers() override;

private:
    KSEGLHeadlessSurface() = default;
    bool init(int width, int height);

    // EGL handles kept opaque so that this header needs no EGL include.
    void* m_display = nullptr;
    void* m_context = nullptr;
    void* m_pbuffer = nullptr;
    int m_width = 0;
    int m_height = 0;
};

} // namespace kestrel
