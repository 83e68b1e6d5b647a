/*
 * Creates an OpenGL ES 2.0 context on Mesa's surfaceless EGL platform with an RGBA8 pbuffer of the
 * requested size, makes it current and registers it as the shared surface. The display comes
 * through eglGetPlatformDisplayEXT, looked up at run time. When any step fails, create() deletes
 * the partly built object, and the destructor then releases whichever handles init() had obtained.
 */
#include "platform/linux/KSEGLHeadlessSurface.h"

#include "platform/KSGL.h"
#include "platform/KSLog.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

namespace kestrel {

KSEGLHeadlessSurface* KSEGLHeadlessSurface::create(int width, int height)
{
    auto* surface = new KSEGLHeadlessSurface();
    // Deleting the object runs the destructor, which frees the display's context or pbuffer if
    // they were made before the failure.
    if (!surface->init(width, height)) {
        delete surface;
        return nullptr;
    }
    return surface;
}

bool KSEGLHeadlessSurface::init(int width, int height)
{
    // Zero or negative sizes are refused before EGL is touched.
    if (width <= 0 || height <= 0) {
        KSLog("headless surface: invalid size %dx%d", width, height);
        return false;
    }
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        KSLog("headless surface: eglGetPlatformDisplayEXT missing");
        return false;
    }
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
        KSLog("headless surface: no surfaceless EGL display (0x%04X)", eglGetError());
        return false;
    }
    // Stored as soon as it is initialised, so the destructor can release any handle created after
    // this point.
    m_display = display;

    const EGLint configAttributes[] = {
        EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
        EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
        EGL_DEPTH_SIZE, 16, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configCount = 0;
    // Asks for exactly one config and takes the first match; a zero count means nothing fits.
    if (!eglChooseConfig(display, configAttributes, &config, 1, &configCount) || configCount < 1) {
        KSLog("headless surface: no RGBA8 pbuffer config (0x%04X)", eglGetError());
        return false;
    }
    // The ES API must be bound before eglCreateContext, so that the context created is an OpenGL
    // ES one.
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        KSLog("headless surface: OpenGL ES API unavailable");
        return false;
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    m_context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (m_context == EGL_NO_CONTEXT) {
        // Kept null so that the destructor skips destroying it.
        m_context = nullptr;
        KSLog("headless surface: context creation failed (0x%04X)", eglGetError());
        return false;
    }
    const EGLint pbufferAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    m_pbuffer = eglCreatePbufferSurface(display, config, pbufferAttributes);
    if (m_pbuffer == EGL_NO_SURFACE) {
        m_pbuffer = nullptr;
        KSLog("headless surface: pbuffer %dx%d failed (0x%04X)", width, height, eglGetError());
        return false;
    }
    m_width = width;
    m_height = height;
    // Needs both m_context and m_pbuffer set, which is why this comes last.
    if (!makeCurrent()) {
        KSLog("headless surface: context cannot be made current (0x%04X)", eglGetError());
        return false;
    }
    KSLog("kestrel: surface size: %dx%d", m_width, m_height);
    // Becomes the shared surface only once its context is current, as the base class requires.
    becomeShared();
    return true;
}

KSEGLHeadlessSurface::~KSEGLHeadlessSurface()
{
    if (!m_display)
        return;
    // Unbinds only if this context is current on the calling thread, so a context another surface
    // made current stays in place.
    if (eglGetCurrentContext() == m_context)
        eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (m_pbuffer)
        eglDestroySurface(m_display, m_pbuffer);
    if (m_context)
        eglDestroyContext(m_display, m_context);
    // The display is shared by every surfaceless surface of the process and
    // stays initialised: terminating it would pull the context from under
    // another surface still alive.
}

bool KSEGLHeadlessSurface::makeCurrent()
{
    // False when there is no context.
    return m_context && eglMakeCurrent(m_display, m_pbuffer, m_pbuffer, m_context) == EGL_TRUE;
}

void KSEGLHeadlessSurface::swapBuffers()
{
    // A pbuffer has a single buffer; finishing keeps read-backs in step.
    glFinish();
}

} // namespace kestrel
