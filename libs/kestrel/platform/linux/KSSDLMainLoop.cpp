#include "platform/linux/KSSDLMainLoop.h"

#include "platform/KSDirectorCaller.h"
#include "platform/linux/KSSDLEventPump.h"

#include <chrono>
#include <thread>

namespace kestrel {

KSSDLMainLoop::KSSDLMainLoop(KSSDLEventPump& pump) : m_pump(pump)
{
}

void KSSDLMainLoop::run(const std::function<void()>& afterRefresh)
{
    using Clock = std::chrono::steady_clock;
    const auto refreshPeriod = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(1.0 / KSDirectorCaller::kRefreshRate));
    auto nextRefresh = Clock::now();
    while (KSDirectorCaller::exists()) {
        m_pump.pumpEvents();
        nextRefresh += refreshPeriod;
        const auto now = Clock::now();
        // After a stall (or a blocking vsync swap) the schedule restarts from
        // now instead of running a burst of late refreshes.
        if (now > nextRefresh + refreshPeriod)
            nextRefresh = now;
        std::this_thread::sleep_until(nextRefresh);
        if (!KSDirectorCaller::exists())
            break;
        KSDirectorCaller::sharedDirectorCaller()->refresh();
        if (afterRefresh)
            afterRefresh();
    }
}

} // namespace kestrel
