#pragma once

namespace kestrel {

class KSEvent;
class KSSet;
class KSTouch;

// What layers implement to receive touches. A registered delegate must also
// be a KSObject: its handler retains it.
class KSTouchDelegate {
public:
    virtual ~KSTouchDelegate() = default;

    // Targeted delegates: one touch at a time; true from ksTouchBegan claims it.
    virtual bool ksTouchBegan(KSTouch*, KSEvent*) { return false; }
    virtual void ksTouchMoved(KSTouch*, KSEvent*) {}
    virtual void ksTouchEnded(KSTouch*, KSEvent*) {}
    virtual void ksTouchCancelled(KSTouch*, KSEvent*) {}

    // Standard delegates: the whole set of an event.
    virtual void ksTouchesBegan(KSSet*, KSEvent*) {}
    virtual void ksTouchesMoved(KSSet*, KSEvent*) {}
    virtual void ksTouchesEnded(KSSet*, KSEvent*) {}
    virtual void ksTouchesCancelled(KSSet*, KSEvent*) {}
};

} // namespace kestrel
