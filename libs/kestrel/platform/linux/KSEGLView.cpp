#include "platform/KSEGLView.h"

#include "core/KSDirector.h"
#include "core/KSIMEDispatcher.h"
#include "platform/KSAssert.h"
#include "platform/KSDirectorCaller.h"
#include "platform/KSGLSurface.h"

#include <algorithm>

namespace kestrel {

namespace {
KSEGLView* s_sharedView = nullptr;
}

KSEGLView::KSEGLView(KSGLSurface* surface) : m_pSurface(surface)
{
    if (surface) {
        const float width = static_cast<float>(surface->getWidth());
        const float height = static_cast<float>(surface->getHeight());
        m_obScreenSize = KSSize(width, height);
        m_obDesignResolutionSize = KSSize(width, height);
    }
}

KSEGLView::~KSEGLView()
{
    if (s_sharedView == this)
        s_sharedView = nullptr;
}

KSEGLView* KSEGLView::sharedOpenGLView()
{
    if (!s_sharedView)
        s_sharedView = new KSEGLView(KSGLSurface::sharedSurface());
    return s_sharedView;
}

bool KSEGLView::isOpenGLReady()
{
    return m_pSurface != nullptr && KSGLSurface::sharedSurface() == m_pSurface;
}

void KSEGLView::end()
{
    KSDirectorCaller::destroy();
    if (m_pSurface)
        m_pSurface->close();
    // The director forgets its view right after this call.
    delete this;
}

void KSEGLView::swapBuffers()
{
    if (m_pSurface)
        m_pSurface->swapBuffers();
}

void KSEGLView::setIMEKeyboardState(bool)
{
}

bool KSEGLView::setContentScaleFactor(float contentScaleFactor)
{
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
    if (director->getOpenGLView() != this)
        return;
    director->setWinSize(m_obDesignResolutionSize);
    director->createStatsLabel();
    director->setGLDefaultValues();
}

} // namespace kestrel
