#pragma once

namespace kestrel {

// The thread that runs the director's frames: the only one allowed to change
// the scene graph. A node changed from another thread races with drawing;
// such a change is logged as an error once per kind, and every one counted.
class KSMainThread {
public:
    enum NodeChange { kAddChild, kRemoveChild, kCleanup, kNodeChangeKinds };

    // The calling thread becomes the main thread (the director's start and
    // every frame).
    static void setCurrent();
    // True on the main thread, and while none is known yet.
    static bool isCurrent();
    // Called by a node as it changes: logs and counts a change off the main thread.
    static void checkNodeChange(NodeChange change);
    // Changes off the main thread so far, of every kind.
    static int offThreadNodeChanges();
    // Forgets the count and what was logged (tests).
    static void resetNodeChanges();
};

} // namespace kestrel
