/*
 * Records the main thread's id and checks calls for frame-state changes made on any other thread.
 * Each such change adds one to a shared counter. The first change of each kind since the last
 * reset is also logged, with its text taken from the table below. All of this state is atomic, so
 * the check can run on any thread.
 */
#include "core/KSMainThread.h"

#include "platform/KSLog.h"

#include <atomic>
#include <thread>

namespace kestrel {

namespace {

// A default id means no main thread is known yet; isCurrent then answers true, so setup before the
// director starts is not reported.
std::atomic<std::thread::id> s_mainThread{std::thread::id()};
std::atomic<int> s_offThreadChanges{0};
// One flag per kind, indexed by the FrameStateChange value.
std::atomic<bool> s_logged[KSMainThread::kFrameStateChangeKinds] = {};

// What each kind of change logs, in the order of KSMainThread::FrameStateChange.
const char* const kDescriptions[KSMainThread::kFrameStateChangeKinds] = {
    "a child added",
    "a child removed",
    "a node cleaned up",
    "a timer or update scheduled",
    "a timer or update unscheduled",
    "an action run",
    "an action stopped",
};

} // namespace

void KSMainThread::setCurrent()
{
    s_mainThread = std::this_thread::get_id();
}

bool KSMainThread::isCurrent()
{
    const std::thread::id main = s_mainThread;
    return main == std::thread::id() || main == std::this_thread::get_id();
}

void KSMainThread::checkFrameStateChange(FrameStateChange change)
{
    if (isCurrent())
        return;
    ++s_offThreadChanges;
    // Once per kind: a frame's worth of such changes would drown the log.
    if (change >= 0 && change < kFrameStateChangeKinds && !s_logged[change].exchange(true))
        KSLog("ERROR: scene graph changed off the main thread: %s (further ones are counted, not logged)",
              kDescriptions[change]);
}

int KSMainThread::offThreadFrameStateChanges()
{
    return s_offThreadChanges;
}

void KSMainThread::resetFrameStateChanges()
{
    s_offThreadChanges = 0;
    for (std::atomic<bool>& logged : s_logged)
        logged = false;
}

} // namespace kestrel
