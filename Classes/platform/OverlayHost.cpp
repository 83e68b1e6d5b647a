#include "platform/OverlayHost.h"

#include "platform/RecordingOverlayHost.h"

namespace {
OverlayHost* g_installed = nullptr;
}

OverlayHost* OverlayHost::shared()
{
    if (g_installed)
        return g_installed;
    static RecordingOverlayHost recording;
    return &recording;
}

void OverlayHost::setShared(OverlayHost* host)
{
    g_installed = host;
}

int OverlayHost::present(int handle, OverlayView view, OverlaySide pushFrom)
{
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
    if (done)
        view.onButton = [done](int) { done(); };
    return show(view);
}
