/*
 * A full-window node that can receive touch, accelerometer and keypad input from the director's
 * dispatchers. The enable flags can be set at any time, but registration happens only while the
 * layer is running. onEnter registers each enabled input, onExit removes them, and the setters
 * register or remove at once only when the layer is running. Changing the touch mode or priority
 * re-registers touches by turning them off and on.
 */
#include "nodes/KSLayer.h"

#include "core/KSAccelerometer.h"
#include "core/KSDirector.h"
#include "core/KSKeypadDispatcher.h"
#include "core/KSTouchDispatcher.h"

namespace kestrel {

KSLayer::KSLayer()
{
    // The anchor is centred, but it is ignored when the layer is placed by its position.
    setAnchorPoint(KSPoint(0.5f, 0.5f));
    ignoreAnchorPointForPosition(true);
}

KSLayer::~KSLayer()
{
    unregisterScriptTouchHandler();
}

KSLayer* KSLayer::create()
{
    KSLayer* layer = new KSLayer();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool KSLayer::init()
{
    KSDirector* director = KSDirector::sharedDirector();
    // Without a director there is no window size to take, so init fails and create returns null.
    if (!director)
        return false;
    setContentSize(director->getWinSize());
    m_bTouchEnabled = false;
    m_bAccelerometerEnabled = false;
    return true;
}

bool KSLayer::ksTouchBegan(KSTouch*, KSEvent*)
{
    // Every touch that begins is accepted here; the other input handlers below do nothing.
    return true;
}

void KSLayer::ksTouchMoved(KSTouch*, KSEvent*) {}
void KSLayer::ksTouchEnded(KSTouch*, KSEvent*) {}
void KSLayer::ksTouchCancelled(KSTouch*, KSEvent*) {}
void KSLayer::ksTouchesBegan(KSSet*, KSEvent*) {}
void KSLayer::ksTouchesMoved(KSSet*, KSEvent*) {}
void KSLayer::ksTouchesEnded(KSSet*, KSEvent*) {}
void KSLayer::ksTouchesCancelled(KSSet*, KSEvent*) {}
void KSLayer::didAccelerate(KSAcceleration*) {}

void KSLayer::registerWithTouchDispatcher()
{
    KSTouchDispatcher* dispatcher = KSDirector::sharedDirector()->getTouchDispatcher();
    // One-by-one mode registers a targeted delegate with the layer's priority. Any other mode
    // registers a standard delegate at priority 0, ignoring m_nTouchPriority.
    if (m_eTouchMode == kKSTouchesOneByOne)
        dispatcher->addTargetedDelegate(this, m_nTouchPriority, true);
    else
        dispatcher->addStandardDelegate(this, 0);
}

void KSLayer::registerScriptTouchHandler(int handler, bool, int, bool)
{
    // Only the handler id is kept; the other arguments are ignored.
    m_nScriptTouchHandler = handler;
}

void KSLayer::unregisterScriptTouchHandler()
{
    m_nScriptTouchHandler = 0;
}

void KSLayer::setTouchEnabled(bool enabled)
{
    if (enabled == m_bTouchEnabled)
        return;
    m_bTouchEnabled = enabled;
    // While the layer is not running, only the flag changes, and onEnter registers later.
    if (!m_bRunning)
        return;
    if (enabled)
        registerWithTouchDispatcher();
    else
        KSDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
}

void KSLayer::setTouchMode(ksTouchesMode mode)
{
    if (mode == m_eTouchMode)
        return;
    m_eTouchMode = mode;
    // Turning touches off and on makes a running layer re-register under the new mode. When
    // touches are off, the new mode simply waits for the next enable.
    if (m_bTouchEnabled) {
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

void KSLayer::setTouchPriority(int priority)
{
    if (priority == m_nTouchPriority)
        return;
    m_nTouchPriority = priority;
    if (m_bTouchEnabled) {
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

void KSLayer::setAccelerometerEnabled(bool enabled)
{
    if (enabled == m_bAccelerometerEnabled)
        return;
    m_bAccelerometerEnabled = enabled;
    if (m_bRunning)
        KSDirector::sharedDirector()->getAccelerometer()->setDelegate(enabled ? this : nullptr);
}

void KSLayer::setAccelerometerInterval(double interval)
{
    // The interval is not stored; it is dropped unless the accelerometer is enabled and the layer
    // is running.
    if (m_bAccelerometerEnabled && m_bRunning)
        KSDirector::sharedDirector()->getAccelerometer()->setAccelerometerInterval(
            static_cast<float>(interval));
}

void KSLayer::setKeypadEnabled(bool enabled)
{
    if (enabled == m_bKeypadEnabled)
        return;
    m_bKeypadEnabled = enabled;
    if (!m_bRunning)
        return;
    KSKeypadDispatcher* dispatcher = KSDirector::sharedDirector()->getKeypadDispatcher();
    if (enabled)
        dispatcher->addDelegate(this);
    else
        dispatcher->removeDelegate(this);
}

void KSLayer::onEnter()
{
    KSDirector* director = KSDirector::sharedDirector();
    // Touch registration comes before KSNode::onEnter, while accelerometer and keypad registration
    // come after it.
    if (m_bTouchEnabled)
        registerWithTouchDispatcher();
    KSNode::onEnter();
    if (m_bAccelerometerEnabled)
        director->getAccelerometer()->setDelegate(this);
    if (m_bKeypadEnabled)
        director->getKeypadDispatcher()->addDelegate(this);
}

void KSLayer::onEnterTransitionDidFinish()
{
    // The accelerometer delegate is set to this layer again once the transition finishes.
    if (m_bAccelerometerEnabled)
        KSDirector::sharedDirector()->getAccelerometer()->setDelegate(this);
    KSNode::onEnterTransitionDidFinish();
}

void KSLayer::onExit()
{
    KSDirector* director = KSDirector::sharedDirector();
    // All enabled inputs are removed before KSNode::onExit runs.
    if (m_bTouchEnabled)
        director->getTouchDispatcher()->removeDelegate(this);
    if (m_bAccelerometerEnabled)
        director->getAccelerometer()->setDelegate(nullptr);
    if (m_bKeypadEnabled)
        director->getKeypadDispatcher()->removeDelegate(this);
    KSNode::onExit();
}

} // namespace kestrel
