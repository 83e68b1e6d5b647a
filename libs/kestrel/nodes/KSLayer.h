#pragma once

#include "core/KSAccelerometerDelegate.h"
#include "core/KSKeypadDelegate.h"
#include "core/KSTouchDelegateProtocol.h"
#include "nodes/KSNode.h"

namespace kestrel {

enum ksTouchesMode : int32_t {
    kKSTouchesAllAtOnce = 0,
    kKSTouchesOneByOne = 1,
};

// The node through which input reaches game code. While it is part of the
// running scene it can be a touch delegate, the accelerometer's delegate and
// a keypad delegate; the registrations exist only while it runs.
class KSLayer : public KSNode,
                public KSTouchDelegate,
                public KSAccelerometerDelegate,
                public KSKeypadDelegate {
public:
    KSLayer();
    ~KSLayer() override;

    static KSLayer* create();
    // Window-sized, touch off.
    bool init() override;

    // Claims every touch offered; subclasses taking targeted touches override it.
    bool ksTouchBegan(KSTouch* touch, KSEvent* event) override;
    void ksTouchMoved(KSTouch* touch, KSEvent* event) override;
    void ksTouchEnded(KSTouch* touch, KSEvent* event) override;
    void ksTouchCancelled(KSTouch* touch, KSEvent* event) override;
    void ksTouchesBegan(KSSet* touches, KSEvent* event) override;
    void ksTouchesMoved(KSSet* touches, KSEvent* event) override;
    void ksTouchesEnded(KSSet* touches, KSEvent* event) override;
    void ksTouchesCancelled(KSSet* touches, KSEvent* event) override;
    void didAccelerate(KSAcceleration* acceleration) override;

    // One by one: targeted and swallowing at the layer's priority; all at
    // once: standard at priority 0.
    virtual void registerWithTouchDispatcher();
    // Records kept for script bindings; nothing calls them.
    virtual void registerScriptTouchHandler(int handler, bool multiTouches = false, int priority = 0,
                                            bool swallowsTouches = false);
    virtual void unregisterScriptTouchHandler();

    virtual bool isTouchEnabled() { return m_bTouchEnabled; }
    virtual void setTouchEnabled(bool enabled);
    virtual void setTouchMode(ksTouchesMode mode);
    virtual int getTouchMode() { return m_eTouchMode; }
    virtual void setTouchPriority(int priority);
    virtual int getTouchPriority() { return m_nTouchPriority; }
    virtual bool isAccelerometerEnabled() { return m_bAccelerometerEnabled; }
    virtual void setAccelerometerEnabled(bool enabled);
    virtual void setAccelerometerInterval(double interval);
    virtual bool isKeypadEnabled() { return m_bKeypadEnabled; }
    virtual void setKeypadEnabled(bool enabled);
    void keyBackClicked() override {}
    void keyMenuClicked() override {}

    // Touch registration comes before the children enter, accelerometer and
    // keypad registration after.
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

protected:
    bool m_bTouchEnabled = false;
    bool m_bAccelerometerEnabled = false;
    bool m_bKeypadEnabled = false;

private:
    // Script handler records: ids of a scripting layer this build has none of.
    int m_nScriptTouchHandler = 0;
    int m_nTouchPriority = 0;
    int m_eTouchMode = kKSTouchesAllAtOnce;
};

} // namespace kestrel
