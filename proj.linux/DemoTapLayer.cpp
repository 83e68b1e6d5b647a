/*
 * Draws the tap demo with scissored colour clears and tracks one claimed touch at a time. The
 * layer is a touch delegate only while it is on stage: onEnter registers it and onExit removes it.
 * A began event moves the marker and counts a tap, and a moved event only moves the marker. draw
 * saves the clear colour, paints rectangles through fill with the scissor test on, then restores
 * the test and the colour.
 */
#include "DemoTapLayer.h"

#include "core/KSDirector.h"
#include "core/KSTouch.h"
#include "core/KSTouchDispatcher.h"
#include "platform/KSEGLViewProtocol.h"
#include "platform/KSGL.h"
#include "platform/KSLog.h"

#include <algorithm>

using namespace kestrel;

// Two-phase creation: init first, then autorelease; a failed init deletes the layer and returns
// null.
DemoTapLayer* DemoTapLayer::create()
{
    auto* layer = new DemoTapLayer();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

void DemoTapLayer::onEnter()
{
    KSNode::onEnter();
    // Registered with priority 0 only while on stage; onExit removes it before the base class,
    // mirroring this order.
    KSDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, 0, true);
}

void DemoTapLayer::onExit()
{
    KSDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    KSNode::onExit();
}

bool DemoTapLayer::ksTouchBegan(KSTouch* touch, KSEvent*)
{
    m_marker = touch->getLocation();
    m_hasMarker = true;
    ++m_taps;
    KSLog("touch %d began at (%.0f, %.0f), tap %u", touch->getID(), m_marker.x, m_marker.y, m_taps);
    // Returning true claims the touch, so its moved and ended events come to this layer.
    return true;
}

void DemoTapLayer::ksTouchMoved(KSTouch* touch, KSEvent*)
{
    // The marker follows the drag, but the tap count rises only in began.
    m_marker = touch->getLocation();
}

void DemoTapLayer::ksTouchEnded(KSTouch* touch, KSEvent*)
{
    KSLog("touch %d ended at (%.0f, %.0f)", touch->getID(), touch->getLocation().x, touch->getLocation().y);
}

void DemoTapLayer::fill(float x, float y, float width, float height, float r, float g, float b)
{
    // With no view that implements the EGL view protocol, nothing is drawn. Because the scissor
    // box limits glClear, each call paints one rectangle; this needs the scissor test that draw
    // enables.
    auto* view = dynamic_cast<KSEGLViewProtocol*>(KSDirector::sharedDirector()->getOpenGLView());
    if (!view)
        return;
    view->setScissorInPoints(x, y, width, height);
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void DemoTapLayer::draw()
{
    GLfloat background[4] = {};
    // fill overwrites the clear colour, so it is saved here and put back at the end for the
    // director's next frame clear.
    glGetFloatv(GL_COLOR_CLEAR_VALUE, background);
    glEnable(GL_SCISSOR_TEST);

    // Later fills paint over earlier ones, so call order is the layering. At 960 wide the block
    // outline spans x 416..544, y 134..246, and the face spans 424..536, y 142..238.
    const KSSize size = KSDirector::sharedDirector()->getWinSize();
    // Meadow with a darker rim, and the warm block with its outline.
    fill(0, 0, size.width, 150, 0.16f, 0.35f, 0.12f);
    fill(0, 0, size.width, 142, 0.42f, 0.74f, 0.27f);
    fill(size.width / 2 - 64, 134, 128, 112, 0.20f, 0.12f, 0.08f);
    fill(size.width / 2 - 56, 142, 112, 96, 0.98f, 0.62f, 0.22f);
    fill(size.width / 2 - 36, 200, 16, 20, 0.20f, 0.12f, 0.08f);
    fill(size.width / 2 + 20, 200, 16, 20, 0.20f, 0.12f, 0.08f);

    // At most 30 squares, 24 apart: the 30th starts at 16 + 29 * 24 = 712.
    const uint32_t shownTaps = std::min<uint32_t>(m_taps, 30);
    for (uint32_t i = 0; i < shownTaps; ++i)
        fill(16 + i * 24.0f, size.height - 32, 16, 16, 0.95f, 0.95f, 0.98f);
    if (m_hasMarker) {
        // A 44-point dark square centred on the touch, then a 32-point one inside it, leaves a
        // 6-point rim.
        fill(m_marker.x - 22, m_marker.y - 22, 44, 44, 0.20f, 0.12f, 0.08f);
        fill(m_marker.x - 16, m_marker.y - 16, 32, 32, 0.93f, 0.26f, 0.36f);
    }

    // Turning scissoring off keeps later nodes from being clipped to the last rectangle.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(background[0], background[1], background[2], background[3]);
}
