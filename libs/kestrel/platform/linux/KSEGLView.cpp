/*
 * Lazily creates one view bound to the shared GL surface and sized to it, and passes frame
 * presentation and shutdown to that surface. It sets fixed GL blending for premultiplied colour
 * and routes each touch phase to the base class's handlers, dropping touches while the IME
 * keyboard is shown. When the design resolution changes, it has the director refresh its window
 * size, but only if this is the view the director draws into.
 */
#include "platform/KSEGLView.h"

#include "core/KSDirector.h"
#include "core/KSIMEDispatcher.h"
#include "platform/KSAssert.h"
#include "platform/KSDirectorCaller.h"
#include "platform/KSGL.h"
#include "platform/KSGLSurface.h"

#include <algorithm>

namespace kestrel {

namespace {
KSEGLView* s_sharedView = nullptr;
}

KSEGLView::KSEGLView(KSGLSurface* surface) : m_pSurface(surface)
{
    // With a null surface, the screen and design sizes keep their defaults.
    if (surface) {
        const float width = static_cast<float>(surface->getWidth());
        const float height = static_cast<float>(surface->getHeight());
        m_obScreenSize = KSSize(width, height);
        m_obDesignResolutionSize = KSSize(width, height);
    }
}

KSEGLView::~KSEGLView()
{
    // Clearing the pointer lets the next sharedOpenGLView() build a fresh view.
    if (s_sharedView == this)
        s_sharedView = nullptr;
}

KSEGLView* KSEGLView::sharedOpenGLView()
{
    // The shared surface may still be null here; the view then has no surface, and isOpenGLReady()
    // stays false.
    if (!s_sharedView)
        s_sharedView = new KSEGLView(KSGLSurface::sharedSurface());
    return s_sharedView;
}

bool KSEGLView::isOpenGLReady()
{
    // Readiness lasts only while this view's surface is the shared one; another surface that
    // finishes set-up later makes it false.
    return m_pSurface != nullptr && KSGLSurface::sharedSurface() == m_pSurface;
}

void KSEGLView::end()
{
    // The director caller goes first, so no more frames are driven once the window is hidden.
    KSDirectorCaller::destroy();
    if (m_pSurface)
        m_pSurface->close();
}

void KSEGLView::swapBuffers()
{
    if (m_pSurface)
        m_pSurface->swapBuffers();
}

void KSEGLView::applyGLDefaults()
{
    glEnable(GL_BLEND);
    // A source factor of one suits premultiplied colour, which images with alpha hold.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
}

void KSEGLView::applyProjection(int, const KSSize&)
{
    // The matrices live in the engine's own stacks; shaders read them when
    // they draw, so no GL state depends on the projection here.
}

void KSEGLView::clearBuffers()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void KSEGLView::setIMEKeyboardState(bool)
{
}

bool KSEGLView::setContentScaleFactor(float contentScaleFactor)
{
    // The scale can only be set before any resolution policy is chosen.
    KS_ASSERT(m_eResolutionPolicy == kResolutionUnKnown);
    m_fScaleX = contentScaleFactor;
    m_fScaleY = contentScaleFactor;
    return true;
}

void KSEGLView::handleSurfaceTouches(KSTouchPhase phase, int count, const int64_t ids[], const float xs[],
                                     const float ys[])
{
    if (m_bKeyboardShown)
        return;
    // Negative counts become 0, and counts above kKSMaxTouchesPerEvent are cut to that limit.
    count = std::clamp(count, 0, kKSMaxTouchesPerEvent);
    switch (phase) {
    case kKSTouchPhaseBegan:
        handleTouchesBegin(count, ids, xs, ys);
        break;
    case kKSTouchPhaseMoved:
        handleTouchesMove(count, ids, xs, ys);
        break;
    case kKSTouchPhaseEnded:
        handleTouchesEnd(count, ids, xs, ys);
        break;
    case kKSTouchPhaseCancelled:
        handleTouchesCancel(count, ids, xs, ys);
        break;
    }
}

void KSEGLView::onKeyboardNotification(KSKeyboardNotificationType type, const KSIMEKeyboardNotificationInfo& info)
{
    KSIMEDispatcher* dispatcher = KSIMEDispatcher::sharedDispatcher();
    switch (type) {
    case kKSKeyboardWillShow:
        dispatcher->dispatchKeyboardWillShow(info);
        break;
    case kKSKeyboardDidShow:
        dispatcher->dispatchKeyboardDidShow(info);
        // The flag is set on did-show, not will-show, so touches still pass between the two
        // notifications.
        m_bKeyboardShown = true;
        break;
    case kKSKeyboardWillHide:
        dispatcher->dispatchKeyboardWillHide(info);
        break;
    case kKSKeyboardDidHide:
        dispatcher->dispatchKeyboardDidHide(info);
        m_bKeyboardShown = false;
        break;
    }
}

void KSEGLView::onDesignResolutionChanged()
{
    KSDirector* director = KSDirector::sharedDirector();
    if (director->getOpenGLView() == this)
        director->updateWinSizeFromView();
}

} // namespace kestrel
