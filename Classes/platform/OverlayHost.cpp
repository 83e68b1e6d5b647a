/*
 * Picks the overlay host: the installed one, or else a lazily made RecordingOverlayHost fallback.
 * It builds shared helpers on show, update, find, press and shownHandles: back key handling,
 * present, and the progress and alert views.
 */
#include "platform/OverlayHost.h"

#include "platform/RecordingOverlayHost.h"

#include "core/KSDirector.h"
#include "core/KSKeypadDispatcher.h"

namespace {
OverlayHost* g_installed = nullptr;
RecordingOverlayHost* g_fallback = nullptr;
} // namespace

OverlayHost* OverlayHost::shared()
{
    if (g_installed)
        return g_installed;
    if (!g_fallback)
        g_fallback = new RecordingOverlayHost();
    return g_fallback;
}

void OverlayHost::purgeFallback()
{
    // Cleared first: a view's callback freed with it may ask for the host.
    RecordingOverlayHost* fallback = g_fallback;
    g_fallback = nullptr;
    delete fallback;
}

bool OverlayHost::hasFallback()
{
    return g_fallback != nullptr;
}

void OverlayHost::setShared(OverlayHost* host)
{
    g_installed = host;
}

bool OverlayHost::takeBackKey()
{
    // The last shown handle is taken as the top view. The key is consumed whenever any view is
    // shown, even one whose backButton is below 0.
    const std::vector<int> shown = shownHandles();
    if (shown.empty())
        return false;
    const int top = shown.back();
    const OverlayView* view = find(top);
    if (view && view->backButton >= 0)
        press(top, view->backButton);
    return true;
}

void OverlayHost::claimBackKey()
{
    kestrel::KSKeypadDispatcher* keypad = kestrel::KSDirector::sharedDirector()->getKeypadDispatcher();
    if (!keypad)
        return;
    // The filter asks the shared host at key time, so a host installed later still gets the key.
    keypad->setKeyFilter([](kestrel::KSKeypadMSGType type) {
        return type == kestrel::kTypeBackClicked && OverlayHost::shared()->takeBackKey();
    });
}

bool OverlayHost::scroll(int handle, float points)
{
    const OverlayView* view = find(handle);
    if (!view || !view->onScroll)
        return false;
    // The callback may replace the view that holds it.
    const std::function<void(float)> callback = view->onScroll;
    callback(points);
    return true;
}

int OverlayHost::present(int handle, OverlayView view, OverlaySide pushFrom)
{
    // A zero handle, or an update that fails, falls through to showing a new view, whose handle
    // may differ from the one passed.
    if (handle && update(handle, view))
        return handle;
    view.pushFrom = pushFrom;
    return show(view);
}

int OverlayHost::showProgress(const std::string& message)
{
    OverlayView view;
    view.kind = "progress";
    view.message = message;
    return show(view);
}

int OverlayHost::showAlert(const std::string& title, const std::string& message, const std::string& button,
                           std::function<void()> done)
{
    OverlayView view;
    view.kind = "alert";
    view.title = title;
    view.message = message;
    view.buttons.push_back(button);
    // The alert's only button is index 0, so the back key presses it.
    view.backButton = 0;
    if (done)
        view.onButton = [done](int) { done(); };
    return show(view);
}
