/*
 * Lays the design-sized content node at the layer's origin. When the adapter's design does not
 * fill the screen, it frames the node with black bars that are kept in an array. The array is
 * retained from construction and released on exit or, failing that, in the destructor.
 */
#include "screens/ShieldLayer.h"

#include "CPlatfromSizeAdapter.h"

#include "base/KSArray.h"
#include "nodes/KSLayerColor.h"
#include "sprites/KSSprite.h"

#include <algorithm>

using namespace kestrel;

ShieldLayer::ShieldLayer()
{
    m_bars = KSArray::create();
    if (m_bars)
        m_bars->retain();
}

ShieldLayer::~ShieldLayer()
{
    // Subclasses that skip this class's exit still must not leak the array.
    if (m_bars)
        m_bars->release();
}

bool ShieldLayer::init()
{
    if (!KSLayer::init())
        return false;
    KSSprite* node = KSSprite::create();
    if (!node)
        return false;
    node->setAnchorPoint(KSPoint(0.0f, 0.0f));
    node->setContentSize(CPlatfromSizeAdapter::sharedAdapter()->designSize);
    node->setPosition(KSPoint(0.0f, 0.0f));
    addChild(node);
    // The node is added first, so setContentNode reads its final position, anchor and size.
    setContentNode(node);
    return true;
}

void ShieldLayer::onExit()
{
    if (m_bars) {
        // Nulled so the destructor does not release it a second time.
        m_bars->release();
        m_bars = nullptr;
    }
    KSLayer::onExit();
}

void ShieldLayer::addBar(float x, float y, float width, float height, int z)
{
    KSLayerColor* bar = KSLayerColor::create(ksColor4B{0, 0, 0, 255}, width, height);
    if (!bar)
        return;
    bar->setPosition(KSPoint(x, y));
    addChild(bar, z);
    if (m_bars)
        m_bars->addObject(bar);
}

void ShieldLayer::setContentNode(KSSprite* node)
{
    m_contentNode = node;
    const CPlatfromSizeAdapter* adapter = CPlatfromSizeAdapter::sharedAdapter();
    // A null node, or an adapter that reports fillsScreen, gets no bars.
    if (!node || adapter->fillsScreen)
        return;

    const float s = adapter->scale;
    const KSSize window = getContentSize();
    const KSPoint at = node->getPosition();
    const KSPoint anchor = node->getAnchorPoint();
    const KSSize size = node->getContentSize();
    const float right = at.x + (1.0f - anchor.x) * size.width;
    const float left = at.x - anchor.x * size.width;
    const float top = at.y + (1.0f - anchor.y) * size.height;
    const float bottom = at.y - anchor.y * size.height;

    // Bars are in the layer's units, which the adapter later scales by s.
    float sideWidth = window.width - right;
    float sideHeight = window.height;
    if (s < 1.0f) {
        // For s 0.5, a 960 by 640 window and a 960 by 640 node, each side bar is (960 - 480) / 1 =
        // 480 wide and 1280 high.
        sideWidth = std::max(1.0f, (window.width - s * size.width) / (2.0f * s));
        sideHeight = window.height / s;
    }
    // With a right bar, the four bars take z 6000 to 6003.
    int z = kFirstBarZ;
    if (right > 0.0f) {
        addBar(right, 0.0f, sideWidth, sideHeight, z);
        ++z;
    }
    if (left > 0.0f)
        addBar(0.0f, 0.0f, left, sideHeight, z);
    else
        addBar(-sideWidth, 0.0f, sideWidth, sideHeight, z);
    const int leftZ = z;

    float bandWidth = window.width;
    float bandHeight = window.height - size.height;
    if (s < 1.0f) {
        bandWidth = window.width / s;
        // The tuned divisor s - 0.1 would reach zero for small scales.
        const float divisor = std::max(s - 0.1f, s * 0.5f);
        bandHeight = (window.height - s * size.height) / (2.0f * divisor);
    }
    if (top > 0.0f)
        addBar(0.0f, top, bandWidth, bandHeight, leftZ + 1);
    else
        addBar(0.0f, -bandHeight, bandWidth, bandHeight, leftZ + 1);
    if (bottom > 0.0f)
        addBar(0.0f, 0.0f, bandWidth, bottom, leftZ | 2);
    else
        addBar(0.0f, -bandHeight, bandWidth, bandHeight, leftZ | 2);
}
