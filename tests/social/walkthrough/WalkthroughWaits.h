#pragma once

#include "platform/OverlayHost.h"
#include "platform/PlatformQueue.h"

#include <chrono>
#include <functional>
#include <string>
#include <thread>

// Runs frames (with the platform queue) until done holds, for walks that
// talk to servers on other threads; false after 30 s of real time.
inline bool framesUntil(const std::function<void()>& frame, const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        frame();
        PlatformQueue::shared()->pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// The oldest shown overlay of a kind, or 0.
inline int overlayOfKind(const OverlayHost& host, const std::string& kind)
{
    for (int handle : host.shownHandles()) {
        const OverlayView* view = host.find(handle);
        if (view && view->kind == kind)
            return handle;
    }
    return 0;
}
