/*
 * Builds and runs one overlay view as a layer. initWithView sets one-by-one touches at
 * kTouchPriority, then build draws either a panel (dim backdrop, frame, picture, title, message,
 * button row) or a full screen of elements placed through OverlayScreenArt. Both paths record each
 * button's box in m_buttons by index and in m_hits in drawing order, which buttonAt searches.
 * Touches and wheel turns become host calls (press, scroll) carrying the layer's handle, so the
 * host decides what closes. pushFrom and revealFrom move the whole layer by one window, and
 * revealFrom ends by removing it from its parent.
 */
#include "platform/OverlayLayer.h"

#include "platform/OverlayHost.h"
#include "platform/OverlayScreenArt.h"

#include "core/KSDirector.h"
#include "core/KSTouch.h"
#include "core/KSWheelDispatcher.h"
#include "actions/KSCallFunc.h"
#include "actions/KSEaseInOut.h"
#include "actions/KSEaseOut.h"
#include "actions/KSMoveTo.h"
#include "actions/KSSequence.h"
#include "nodes/KSLabelTTF.h"
#include "nodes/KSLayerColor.h"
#include "sprites/KSSprite.h"
#include "sprites/KSSpriteFrameCache.h"
#include "textures/KSTextureCache.h"

#include <algorithm>
#include <cmath>

using namespace kestrel;

namespace {

const char* const kFont = "Arial";
// The dialogs' shared frame, when its sheet is loaded.
const char* const kFrameName = "woodbg_notice.png";
constexpr ksColor4B kOutline{62, 38, 24, 255};
constexpr ksColor4B kPanelFill{255, 238, 200, 255};
constexpr ksColor4B kButtonFill{247, 156, 38, 255};
constexpr ksColor3B kTextColour{74, 44, 22};
// kBorder is the edge thickness of every outlined box, in window points.
constexpr float kBorder = 5.0f;
constexpr float kPanelWidth = 560.0f;
constexpr float kButtonWidth = 180.0f;
constexpr float kButtonHeight = 60.0f;
constexpr float kButtonGap = 24.0f;
constexpr float kPictureHeight = 170.0f;

// A filled rectangle with a thick dark edge, its lower left corner at origin.
KSNode* outlinedBox(const KSSize& size, const ksColor4B& fill)
{
    // The whole box is drawn in the outline colour and the fill is laid over it, inset by kBorder
    // on every side: a 180 by 60 button gets a 170 by 50 fill at (5, 5), so a 5 point edge shows
    // all round.
    KSLayerColor* edge = KSLayerColor::create(kOutline, size.width, size.height);
    if (!edge)
        return nullptr;
    // If the fill cannot be made the box is still returned, all in the outline colour.
    if (KSLayerColor* inner = KSLayerColor::create(fill, size.width - 2 * kBorder, size.height - 2 * kBorder)) {
        inner->setPosition(KSPoint(kBorder, kBorder));
        edge->addChild(inner);
    }
    return edge;
}

} // namespace

// A failed init deletes the layer before it is autoreleased, so the caller gets null and no failed
// layer reaches the autorelease pool.
OverlayLayer* OverlayLayer::create(OverlayHost* host, int handle, const OverlayView& view)
{
    auto* layer = new OverlayLayer();
    if (!layer->initWithView(host, handle, view)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool OverlayLayer::initWithView(OverlayHost* host, int handle, const OverlayView& view)
{
    if (!KSLayer::init())
        return false;
    m_host = host;
    m_handle = handle;
    setTouchMode(kKSTouchesOneByOne);
    setTouchPriority(kTouchPriority);
    setTouchEnabled(true);
    // build runs only after m_host and m_handle are set; later content arrives only through
    // rebuild.
    build(view);
    return true;
}

void OverlayLayer::build(const OverlayView& view)
{
    const KSSize window = KSDirector::sharedDirector()->getWinSize();
    // A view is drawn from its elements only when it has some and a positive layout size, which
    // the scale divides by; otherwise it gets the panel, which sets no scroll box, so such a view
    // never scrolls.
    if (!view.elements.empty() && view.layoutWidth > 0 && view.layoutHeight > 0) {
        addScreen(view, window);
        return;
    }
    if (KSLayerColor* dim = KSLayerColor::create(ksColor4B{0, 0, 0, kDimAlpha}, window.width, window.height))
        addChild(dim);
    addPanel(view, window);
}

void OverlayLayer::rebuild(const OverlayView& view)
{
    // Children, button boxes and held art are dropped together, since m_pressedArt holds pointers
    // to the old sprites; m_held is reset without showHeld because those sprites are already gone.
    removeAllChildrenWithCleanup(true);
    m_buttons.clear();
    m_hits.clear();
    m_pressedArt.clear();
    m_held = -1;
    m_scrollBox = KSRect();
    // A drag under way goes on over the new content.
    build(view);
}

void OverlayLayer::addScreen(const OverlayView& view, const KSSize& window)
{
    if (KSLayerColor* backdrop = KSLayerColor::create(
            ksColor4B{view.backdrop[0], view.backdrop[1], view.backdrop[2], 255}, window.width, window.height))
        addChild(backdrop);
    // The layout keeps its shape, centred in the window.
    const float scale = std::min(window.width / view.layoutWidth, window.height / view.layoutHeight);
    // Example: a 1000 by 500 layout in a 1000 by 1000 window gives scale min(1, 2) = 1 and corner
    // (0, 250), a band from y 250 to 750.
    const KSPoint corner((window.width - view.layoutWidth * scale) / 2, (window.height - view.layoutHeight * scale) / 2);
    // Layout y runs down from the layout's top and window y up from the bottom, so boxes are
    // flipped: with that corner an element at y 0, 100 high, lands at 250 + (500 - 0 - 100) = 650,
    // filling 650 to 750, the band's top.
    auto onWindow = [&](float x, float y, float width, float height) {
        return KSRect(corner.x + x * scale, corner.y + (view.layoutHeight - y - height) * scale, width * scale,
                      height * scale);
    };
    m_layoutScale = scale;
    m_wheelStep = view.wheelStep;
    // The scroll box counts only when it has an area and the view has an onScroll callback;
    // otherwise m_scrollBox stays empty and no drag or wheel turn scrolls.
    if (view.scrollBox.width > 0 && view.scrollBox.height > 0 && view.onScroll)
        m_scrollBox = onWindow(view.scrollBox.x, view.scrollBox.y, view.scrollBox.width, view.scrollBox.height);
    // Every button index gets a slot up front, so m_buttons keeps the view's button order whatever
    // order elements name them in; an index no element names keeps its default box.
    m_buttons.assign(view.buttons.size(), KSRect());
    for (const OverlayElement& element : view.elements) {
        const KSRect rect = onWindow(element.x, element.y, element.width, element.height);
        const OverlayScreenArt::Built built = OverlayScreenArt::build(element, rect, scale);
        if (built.node)
            addChild(built.node);
        // Elements naming no button, or an index past the view's buttons, are drawn but never hit.
        if (element.button < 0 || element.button >= static_cast<int>(m_buttons.size()))
            continue;
        m_buttons[static_cast<size_t>(element.button)] = rect;
        // The hit box is the element's full rect, not built.drawn, so a shape-keeping picture
        // answers over its whole box.
        m_hits.emplace_back(element.button, rect);
        KSTexture2D* pressed = OverlayScreenArt::texture(element.pressedImage);
        // Only a picture element whose pressed image loads gets a held look; its current texture
        // is saved so showHeld can put it back.
        if (built.sprite && pressed)
            m_pressedArt.push_back({element.button, built.sprite, built.sprite->getTexture(), pressed});
    }
    // Whatever reaches past the layout (content scrolled beyond its box) is
    // covered where the backdrop shows.
    const ksColor4B backdrop{view.backdrop[0], view.backdrop[1], view.backdrop[2], 255};
    // Bottom, top, left and right of the centred band: in the example above top and bottom are
    // 1000 by 250 and both sides are 0 wide.
    const KSRect margins[] = {{0, 0, window.width, corner.y},
                              {0, window.height - corner.y, window.width, corner.y},
                              {0, 0, corner.x, window.height},
                              {window.width - corner.x, 0, corner.x, window.height}};
    for (const KSRect& margin : margins) {
        // Margins under half a point are skipped, as the 0 wide sides are when the layout fills
        // the window's width.
        if (margin.size.width < 0.5f || margin.size.height < 0.5f)
            continue;
        if (KSLayerColor* cover = KSLayerColor::create(backdrop, margin.size.width, margin.size.height)) {
            cover->setPosition(margin.origin);
            addChild(cover);
        }
    }
}

void OverlayLayer::addPanel(const OverlayView& view, const KSSize& window)
{
    // Optional rows add 90 points for buttons, 56 for a title and 186 for a picture to a 120 point
    // base that holds the message, so a panel with a title and buttons and no picture is 266 high.
    const float buttonRow = view.buttons.empty() ? 0.0f : kButtonHeight + 30.0f;
    const float titleRow = view.title.empty() ? 0.0f : 56.0f;
    KSSprite* picture = pictureOf(view.picture);
    const float pictureRow = picture ? kPictureHeight + 16.0f : 0.0f;
    // A long row of buttons widens the panel up to the window, then narrows the buttons.
    const int count = static_cast<int>(view.buttons.size());
    // Example in a 1024 wide window: five buttons want 5 * 180 + 4 * 24 + 48 = 1044, capped at
    // 1024 - 48 = 976, so each narrows to (976 - 48 - 96) / 5 = 166.4; two buttons want only 432,
    // the panel stays 560 and they keep 180.
    const float wanted = count * kButtonWidth + std::max(0, count - 1) * kButtonGap + 2 * kButtonGap;
    const float panelWidth = std::max(kPanelWidth, std::min(wanted, window.width - 2 * kButtonGap));
    const float buttonWidth =
        count > 0 ? std::min(kButtonWidth, (panelWidth - 2 * kButtonGap - (count - 1) * kButtonGap) / count) : 0.0f;
    const KSSize panel(panelWidth, 120.0f + pictureRow + titleRow + buttonRow);
    const KSPoint corner((window.width - panel.width) / 2, (window.height - panel.height) / 2);

    // The frame sprite is stretched on each axis to the panel's exact size; the outlined box is
    // drawn only when the frame is not in the sprite frame cache.
    KSSpriteFrame* frame = KSSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(kFrameName);
    KSSprite* framed = frame ? KSSprite::createWithSpriteFrame(frame) : nullptr;
    if (framed) {
        const KSSize natural = framed->getContentSize();
        if (natural.width > 0 && natural.height > 0) {
            framed->setScaleX(panel.width / natural.width);
            framed->setScaleY(panel.height / natural.height);
        }
        framed->setPosition(KSPoint(window.width / 2, window.height / 2));
        addChild(framed);
    } else if (KSNode* box = outlinedBox(panel, kPanelFill)) {
        box->setPosition(corner);
        addChild(box);
    }

    // top walks down from 20 points under the panel's top edge, each present row taking its
    // height.
    float top = corner.y + panel.height - 20.0f;
    if (picture) {
        const KSSize natural = picture->getContentSize();
        // The picture is scaled until it is kPictureHeight high or 60 points narrower than the
        // panel, whichever is smaller; pictureOf has already refused a zero size.
        picture->setScale(std::min(kPictureHeight / natural.height, (panel.width - 60) / natural.width));
        picture->setPosition(KSPoint(window.width / 2, top - kPictureHeight / 2));
        addChild(picture);
        top -= pictureRow;
    }
    if (!view.title.empty()) {
        if (KSLabelTTF* title = KSLabelTTF::create(view.title.c_str(), kFont, 34)) {
            title->setColor(kTextColour);
            title->setPosition(KSPoint(window.width / 2, top - 20.0f));
            addChild(title);
        }
        top -= titleRow;
    }
    // The message gets a fixed box 100 high under the rows above; the label is made even for an
    // empty message.
    if (KSLabelTTF* message = KSLabelTTF::create(view.message.c_str(), kFont, 28, KSSize(panel.width - 60, 100),
                                                 kKSTextAlignmentCenter, kKSVerticalTextAlignmentCenter)) {
        message->setColor(kTextColour);
        message->setPosition(KSPoint(window.width / 2, top - 50.0f));
        addChild(message);
    }

    // Buttons sit in one row 24 points above the panel's bottom, centred as a block; with no
    // buttons the loop does not run.
    const float rowWidth = count * buttonWidth + (count - 1) * kButtonGap;
    for (int i = 0; i < count; ++i) {
        const KSRect rect((window.width - rowWidth) / 2 + i * (buttonWidth + kButtonGap), corner.y + 24.0f,
                          buttonWidth, kButtonHeight);
        addButton(view.buttons[static_cast<size_t>(i)], rect);
    }
}

KSSprite* OverlayLayer::pictureOf(const std::string& path)
{
    if (path.empty())
        return nullptr;
    // The file may have changed since it was last shown.
    KSTextureCache::sharedTextureCache()->removeTextureForKey(path.c_str());
    KSTexture2D* texture = KSTextureCache::sharedTextureCache()->addImage(path.c_str());
    KSSprite* sprite = texture ? KSSprite::createWithTexture(texture) : nullptr;
    // A sprite with no size is refused so addPanel never divides by zero when fitting it.
    if (!sprite || sprite->getContentSize().width <= 0 || sprite->getContentSize().height <= 0)
        return nullptr;
    return sprite;
}

void OverlayLayer::addButton(const std::string& caption, const KSRect& rect)
{
    // The index pushed is the button count before the push, so with addPanel's loop button i gets
    // index i in both m_hits and m_buttons.
    m_hits.emplace_back(static_cast<int>(m_buttons.size()), rect);
    m_buttons.push_back(rect);
    if (KSNode* box = outlinedBox(rect.size, kButtonFill)) {
        box->setPosition(rect.origin);
        addChild(box);
    }
    if (KSLabelTTF* label = KSLabelTTF::create(caption.c_str(), kFont, 28)) {
        label->setColor(ksWHITE);
        // A long caption shrinks to fit inside its button.
        const float room = rect.size.width - 4 * kBorder;
        const float width = label->getContentSize().width;
        if (width > room && room > 0)
            label->setScale(room / width);
        label->setPosition(KSPoint(rect.origin.x + rect.size.width / 2, rect.origin.y + rect.size.height / 2));
        addChild(label);
    }
}

void OverlayLayer::onEnter()
{
    KSLayer::onEnter();
    // The layer gets wheel turns only while on stage; onExit drops the delegate before the base
    // class exits.
    KSWheelDispatcher::sharedDispatcher()->addDelegate(this);
}

void OverlayLayer::onExit()
{
    KSWheelDispatcher::sharedDispatcher()->removeDelegate(this);
    KSLayer::onExit();
}

bool OverlayLayer::ksTouchBegan(KSTouch* touch, KSEvent*)
{
    // Start point, scroll-box flag, drag state and held button are reset on every touch, so
    // nothing carries over from an earlier one.
    m_touchStart = convertTouchToNodeSpace(touch);
    m_touchInScrollBox = m_scrollBox.containsPoint(m_touchStart);
    m_dragging = false;
    m_held = buttonAt(m_touchStart);
    // The button under the finger shows its pressed picture until the touch ends, is cancelled or
    // turns into a drag.
    showHeld(true);
    return true;
}

void OverlayLayer::ksTouchMoved(KSTouch* touch, KSEvent*)
{
    if (!m_touchInScrollBox)
        return;
    const KSPoint point = convertTouchToNodeSpace(touch);
    if (!m_dragging) {
        // Only vertical movement counts; a touch sliding sideways stays a tap and can still press
        // on release.
        if (std::fabs(point.y - m_touchStart.y) < kDragStart)
            return;
        // A drag: the content follows the finger from where it went down, and no button is pressed.
        m_dragging = true;
        // Starting from the first point makes the first step include the kDragStart points already
        // moved.
        m_dragY = m_touchStart.y;
        showHeld(false);
        m_held = -1;
    }
    // moved is in window points and is divided by m_layoutScale into layout points: at scale 0.5 a
    // 20 point move scrolls 40 layout points.
    const float moved = point.y - m_dragY;
    m_dragY = point.y;
    // Upwards (y grows) moves the content up, towards its end.
    if (m_host && moved != 0.0f)
        m_host->scroll(m_handle, moved / m_layoutScale);
}

void OverlayLayer::ksTouchEnded(KSTouch* touch, KSEvent*)
{
    // showHeld runs before m_held is cleared, since it finds the held art by m_held.
    showHeld(false);
    m_held = -1;
    // A drag ends without pressing anything, even when released over a button.
    if (m_dragging) {
        m_dragging = false;
        return;
    }
    // The button is looked up at the release point, so the touch presses whichever button it ends
    // on, and none when it ends off every button.
    const int button = buttonAt(convertTouchToNodeSpace(touch));
    if (button >= 0 && m_host)
        m_host->press(m_handle, button);
}

void OverlayLayer::ksTouchCancelled(KSTouch*, KSEvent*)
{
    // A cancelled touch only undoes the held look and the drag; it never presses.
    showHeld(false);
    m_held = -1;
    m_dragging = false;
}

// Example: 2 lines with m_wheelStep 30 scroll by -60, towards the content's start.
bool OverlayLayer::wheelScrolled(const KSPoint& location, float lines)
{
    // A view on its way out lets the turn go to the one under it.
    if (!isTouchEnabled())
        return false;
    // Turned away from the player: back towards the content's start.
    if (m_host && m_wheelStep > 0 && m_scrollBox.containsPoint(convertToNodeSpace(location)))
        m_host->scroll(m_handle, -lines * m_wheelStep);
    // The turn is claimed even outside the scroll box or when nothing scrolls, so nothing under an
    // enabled view gets it.
    return true;
}

void OverlayLayer::showHeld(bool held)
{
    // Only the held button's entries change, so with m_held at -1 the loop changes nothing.
    for (const PressedArt& art : m_pressedArt)
        if (art.button == m_held)
            art.sprite->setTexture(held ? art.pressed : art.normal);
}

int OverlayLayer::buttonAt(const KSPoint& point) const
{
    // The topmost box under the point.
    for (auto hit = m_hits.rbegin(); hit != m_hits.rend(); ++hit)
        if (hit->second.containsPoint(point))
            return hit->first;
    // -1 when no box holds the point, which is every point of a view without buttons.
    return -1;
}

KSPoint OverlayLayer::offsetOf(OverlaySide side, const KSSize& window)
{
    switch (side) {
    case OverlaySide::kLeft:
        return KSPoint(-window.width, 0);
    case OverlaySide::kRight:
        return KSPoint(window.width, 0);
    case OverlaySide::kTop:
        return KSPoint(0, window.height);
    case OverlaySide::kBottom:
        return KSPoint(0, -window.height);
    case OverlaySide::kNone:
        break;
    }
    // kNone gives no offset.
    return KSPoint(0, 0);
}

void OverlayLayer::pushFrom(OverlaySide side, OverlayEasing easing, float seconds)
{
    // kNone leaves the view where it was built, shown at once.
    if (side == OverlaySide::kNone)
        return;
    // The layer starts one window off towards that side, out of view, and moves back to (0, 0),
    // where it was built.
    setPosition(offsetOf(side, KSDirector::sharedDirector()->getWinSize()));
    KSActionInterval* move = KSMoveTo::create(seconds, KSPoint(0, 0));
    // An ease-out of rate 1/2 follows t squared: slow at the start only.
    runAction(easing == OverlayEasing::kEaseIn ? static_cast<KSActionInterval*>(KSEaseOut::create(move, 0.5f))
                                               : KSEaseInOut::create(move, 2.0f));
}

void OverlayLayer::revealFrom(OverlaySide side)
{
    // Touches go off first so the leaving view stops taking presses, drags and, through
    // wheelScrolled, wheel turns while it slides.
    setTouchEnabled(false);
    if (side == OverlaySide::kNone) {
        // kNone removes the layer at once without a slide.
        leave();
        return;
    }
    // Revealed from a side: the view moves towards the opposite one.
    const KSPoint towards = offsetOf(side, KSDirector::sharedDirector()->getWinSize());
    // Stopping actions first ends a push slide still running, which would otherwise fight the
    // move.
    stopAllActions();
    runAction(KSSequence::create(KSEaseInOut::create(KSMoveTo::create(kSlideSeconds, KSPoint(-towards.x, -towards.y)), 2.0f),
                                 KSCallFunc::create(this, callfunc_selector(OverlayLayer::leave))));
}

void OverlayLayer::leave()
{
    removeFromParentAndCleanup(true);
}

KSPoint OverlayLayer::buttonCentre(int index) const
{
    // An index with no button gives (-1, -1), off the window's lower left.
    if (index < 0 || index >= static_cast<int>(m_buttons.size()))
        return KSPoint(-1, -1);
    const KSRect& rect = m_buttons[static_cast<size_t>(index)];
    return KSPoint(rect.origin.x + rect.size.width / 2, rect.origin.y + rect.size.height / 2);
}
