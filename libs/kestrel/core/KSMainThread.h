#pragma once

namespace kestrel {

// The thread that runs the director's frames: the only one allowed to change
// the scene graph. A change from another thread races with the frame: a node
// added, removed or cleaned up, a timer or update scheduled or unscheduled on
// the main scheduler, an action run or stopped. Each such change is counted,
// and logged as an error once per kind.
class KSMainThread {
public:
    // A change of what the frame runs over: its scene graph, the main
    // scheduler's timers and updates, the running actions.
    enum FrameStateChange {
        kAddChild,
        kRemoveChild,
        kCleanup,
        kSchedule,
        kUnschedule,
        kRunAction,
        kStopAction,
        kFrameStateChangeKinds
    };

    // The calling thread becomes the main thread (the director's start and
    // every frame).
    static void setCurrent();
    // True on the main thread, and while none is known yet.
    static bool isCurrent();
    // Called by a node, the main scheduler and the action manager as they
    // change: logs and counts a change off the main thread.
    static void checkFrameStateChange(FrameStateChange change);
    // Changes off the main thread so far, of every kind.
    static int offThreadFrameStateChanges();
    // Forgets the count and what was logged (tests).
    static void resetFrameStateChanges();
};

} // namespace kestrel
