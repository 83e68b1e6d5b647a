/*
 * Turns window events into engine input. Mouse buttons and motion become a single touch with id
 * kMouseTouchId, finger events become touches under their own ids, keys become keypad messages,
 * and window focus and minimise changes become lifecycle callbacks on the delegate held from
 * construction. The m_mouseDown flag keeps the mouse touch's Began and Ended paired.
 */
#include "platform/KSWindowInput.h"

#include "core/KSDirector.h"
#include "core/KSKeypadDispatcher.h"
#include "platform/KSEGLView.h"
#include "platform/KSLifecycleDelegate.h"

namespace kestrel {

namespace {

// Each touch is sent one at a time as a batch of one; if the director's view is not a KSEGLView,
// the event is dropped.
void sendTouch(KSTouchPhase phase, int64_t id, float x, float y)
{
    if (auto* view = dynamic_cast<KSEGLView*>(KSDirector::sharedDirector()->getOpenGLView()))
        view->handleSurfaceTouches(phase, 1, &id, &x, &y);
}

} // namespace

KSWindowInput::KSWindowInput(KSLifecycleDelegate& lifecycle) : m_lifecycle(lifecycle)
{
}

void KSWindowInput::mouseButtonDown(float x, float y)
{
    // A second press without a release is ignored, so the view never gets two Began events for the
    // mouse touch.
    if (m_mouseDown)
        return;
    m_mouseDown = true;
    sendTouch(kKSTouchPhaseBegan, kMouseTouchId, x, y);
}

void KSWindowInput::mouseMoved(float x, float y)
{
    // Motion with no button held is not a touch and is dropped.
    if (m_mouseDown)
        sendTouch(kKSTouchPhaseMoved, kMouseTouchId, x, y);
}

void KSWindowInput::mouseButtonUp(float x, float y)
{
    if (!m_mouseDown)
        return;
    m_mouseDown = false;
    sendTouch(kKSTouchPhaseEnded, kMouseTouchId, x, y);
}

void KSWindowInput::mouseWheel(float x, float y, float lines)
{
    if (auto* view = dynamic_cast<KSEGLView*>(KSDirector::sharedDirector()->getOpenGLView()))
        view->handleWheel(x, y, lines);
}

void KSWindowInput::fingerDown(int64_t fingerId, float x, float y)
{
    // A finger using the mouse's id is dropped, so it cannot begin, move or end the mouse touch.
    if (fingerId != kMouseTouchId)
        sendTouch(kKSTouchPhaseBegan, fingerId, x, y);
}

void KSWindowInput::fingerMoved(int64_t fingerId, float x, float y)
{
    if (fingerId != kMouseTouchId)
        sendTouch(kKSTouchPhaseMoved, fingerId, x, y);
}

void KSWindowInput::fingerUp(int64_t fingerId, float x, float y)
{
    if (fingerId != kMouseTouchId)
        sendTouch(kKSTouchPhaseEnded, fingerId, x, y);
}

void KSWindowInput::keyPressed(KSInputKey key)
{
    KSKeypadDispatcher* keypad = KSDirector::sharedDirector()->getKeypadDispatcher();
    if (!keypad)
        return;
    // Only the back key maps to a back click; every other key is sent as a menu click.
    keypad->dispatchKeypadMSG(key == kKSKeyBack ? kTypeBackClicked : kTypeMenuClicked);
}

void KSWindowInput::windowEvent(KSWindowEvent event)
{
    switch (event) {
    case kKSWindowFocusLost:
        m_lifecycle.applicationWillResignActive();
        break;
    case kKSWindowFocusGained:
        m_lifecycle.applicationDidBecomeActive();
        break;
    case kKSWindowMinimized:
        m_lifecycle.applicationDidEnterBackground();
        break;
    case kKSWindowRestored:
        m_lifecycle.applicationWillEnterForeground();
        break;
    case kKSWindowClosed:
        m_lifecycle.applicationWillTerminate();
        break;
    }
}

} // namespace kestrel
