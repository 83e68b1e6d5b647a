#pragma once

namespace kestrel {

class KSSet;
class KSEvent;

// Receiver of the view's touch sets: the director's touch dispatcher.
class EGLTouchDelegate {
public:
    virtual void touchesBegan(KSSet* touches, KSEvent* event) = 0;
    virtual void touchesMoved(KSSet* touches, KSEvent* event) = 0;
    virtual void touchesEnded(KSSet* touches, KSEvent* event) = 0;
    virtual void touchesCancelled(KSSet* touches, KSEvent* event) = 0;
    virtual ~EGLTouchDelegate() = default;
};

} // namespace kestrel
