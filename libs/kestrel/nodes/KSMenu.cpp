/*
 * Follows a single touch across a menu's items: a touch beginning over a visible, enabled item
 * selects it, movement shifts the selection to whatever item is under the finger, and the end
 * activates the selected item. m_eState guards the sequence: ksTouchBegan only starts from
 * waiting, and the other handlers only act while tracking. The selection is retained through
 * setSelectedItem, and dropDetachedSelection runs before each use so an item taken out of the menu
 * mid-touch is forgotten. Child removal and onExit clear the selection in their own cases.
 */
#include "nodes/KSMenu.h"

#include "base/KSArray.h"
#include "base/KSMacros.h"
#include "core/KSDirector.h"
#include "core/KSTouch.h"
#include "core/KSTouchDispatcher.h"
#include "nodes/KSMenuItem.h"

namespace kestrel {

// Releases the reference setSelectedItem holds on the last selection.
KSMenu::~KSMenu()
{
    KS_SAFE_RELEASE(m_pSelectedItem);
}

KSMenu* KSMenu::create()
{
    return createWithArray(nullptr);
}

KSMenu* KSMenu::createWithItems(KSMenuItem* const* items, size_t count)
{
    KSArray* array = KSArray::create();
    // Stops at the first null, so create(a, b, nullptr) builds a menu of two items; count bounds
    // the walk when no null is given.
    for (size_t i = 0; i < count && items[i]; ++i)
        array->addObject(items[i]);
    return createWithArray(array);
}

KSMenu* KSMenu::createWithArray(KSArray* items)
{
    KSMenu* menu = new KSMenu();
    if (menu->initWithArray(items)) {
        menu->autorelease();
        return menu;
    }
    delete menu;
    return nullptr;
}

bool KSMenu::init()
{
    return initWithArray(nullptr);
}

bool KSMenu::initWithArray(KSArray* items)
{
    if (!KSLayerRGBA::init())
        return false;
    // One-by-one mode at priority -128; the registration itself happens when the layer enters.
    setTouchPriority(kKSMenuHandlerPriority);
    setTouchMode(kKSTouchesOneByOne);
    setTouchEnabled(true);
    m_bEnabled = true;

    const KSSize& size = KSDirector::sharedDirector()->getWinSize();
    // With the anchor ignored and centred, the node's origin lands at its position: for a 480×320
    // window the translation is 240 + 240 - 240 = 240 in x, so an item at (0, 0) appears at the
    // window centre.
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(KSPoint(0.5f, 0.5f));
    setContentSize(size);
    setPosition(KSPoint(size.width / 2, size.height / 2));

    // Array entries that are not menu items are skipped; each item's z-order is its index in the
    // array.
    for (uint32_t i = 0; items && i < items->count(); ++i) {
        if (auto* item = dynamic_cast<KSMenuItem*>(items->objectAtIndex(i)))
            addChild(item, static_cast<int>(i));
    }
    // Releases any previous selection so a re-initialised menu starts with none.
    setSelectedItem(nullptr);
    m_eState = kKSMenuStateWaiting;
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void KSMenu::addChild(KSNode* child)
{
    KSLayerRGBA::addChild(child);
}

void KSMenu::addChild(KSNode* child, int zOrder)
{
    KSLayerRGBA::addChild(child, zOrder);
}

void KSMenu::addChild(KSNode* child, int zOrder, int tag)
{
    KSLayerRGBA::addChild(child, zOrder, tag);
}

void KSMenu::removeChild(KSNode* child, bool cleanup)
{
    if (child && child == m_pSelectedItem)
        setSelectedItem(nullptr);
    KSLayerRGBA::removeChild(child, cleanup);
}

void KSMenu::removeAllChildrenWithCleanup(bool cleanup)
{
    setSelectedItem(nullptr);
    KSLayerRGBA::removeAllChildrenWithCleanup(cleanup);
}

void KSMenu::onExit()
{
    // Only a touch in progress has a selection to undo; the item is shown unselected before its
    // reference goes, and the state returns to waiting so the menu accepts touches when it enters
    // again.
    if (m_eState == kKSMenuStateTrackingTouch) {
        dropDetachedSelection();
        if (m_pSelectedItem) {
            m_pSelectedItem->unselected();
            setSelectedItem(nullptr);
        }
        m_eState = kKSMenuStateWaiting;
    }
    KSLayerRGBA::onExit();
}

void KSMenu::registerWithTouchDispatcher()
{
    KSDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, getTouchPriority(), true);
}

bool KSMenu::ksTouchBegan(KSTouch* touch, KSEvent*)
{
    // A menu already tracking refuses a second touch; a hidden menu, or one under a hidden
    // ancestor, refuses too.
    if (m_eState != kKSMenuStateWaiting || !m_bVisible || !m_bEnabled)
        return false;
    for (KSNode* ancestor = m_pParent; ancestor; ancestor = ancestor->getParent()) {
        if (!ancestor->isVisible())
            return false;
    }
    KSMenuItem* item = itemForTouch(touch);
    if (!item)
        return false;
    // The reference is taken before selected() runs, so the pointer stays valid whatever the
    // item's callback does.
    setSelectedItem(item);
    item->selected();
    m_eState = kKSMenuStateTrackingTouch;
    return true;
}

void KSMenu::ksTouchMoved(KSTouch* touch, KSEvent*)
{
    if (m_eState != kKSMenuStateTrackingTouch)
        return;
    // An item detached since the last event is dropped without unselected(), as it is no longer
    // the menu's.
    dropDetachedSelection();
    KSMenuItem* current = itemForTouch(touch);
    if (current == m_pSelectedItem)
        return;
    if (m_pSelectedItem)
        m_pSelectedItem->unselected();
    setSelectedItem(current);
    if (current)
        current->selected();
}

void KSMenu::ksTouchEnded(KSTouch*, KSEvent*)
{
    if (m_eState != kKSMenuStateTrackingTouch)
        return;
    dropDetachedSelection();
    KSMenuItem* item = m_pSelectedItem;
    m_pSelectedItem = nullptr;  // its reference moves to `item`
    // The state is back to waiting before the handler runs, so the menu is consistent if the
    // handler removes the item or the menu.
    m_eState = kKSMenuStateWaiting;
    if (!item)
        return;
    // The handler may remove the item or the whole menu: both stay alive
    // until it returns, and nothing of the menu is touched after the release.
    retain();
    item->unselected();
    item->activate();
    // Balances the reference moved out of m_pSelectedItem.
    item->release();
    release();
}

void KSMenu::ksTouchCancelled(KSTouch*, KSEvent*)
{
    if (m_eState != kKSMenuStateTrackingTouch)
        return;
    dropDetachedSelection();
    if (m_pSelectedItem) {
        m_pSelectedItem->unselected();
        setSelectedItem(nullptr);
    }
    m_eState = kKSMenuStateWaiting;
}

KSMenuItem* KSMenu::itemForTouch(KSTouch* touch)
{
    if (!m_pChildren)
        return nullptr;
    // The location is in world space; each item converts it into its own space, where its box
    // starts at the origin, so scale and rotation of the item and its ancestors are honoured. For
    // an item of 100×40, local (50, 20) is inside.
    const KSPoint location = touch->getLocation();
    for (uint32_t i = 0; i < m_pChildren->count(); ++i) {
        auto* item = dynamic_cast<KSMenuItem*>(m_pChildren->objectAtIndex(i));
        if (!item || !item->isVisible() || !item->isEnabled())
            continue;
        const KSPoint local = item->convertToNodeSpace(location);
        KSRect box = item->rect();
        box.origin = KSPointZero;
        if (box.containsPoint(local))
            return item;
    }
    return nullptr;
}

void KSMenu::setSelectedItem(KSMenuItem* item)
{
    // Retaining before releasing keeps the item alive when the same item is passed again.
    KS_SAFE_RETAIN(item);
    KS_SAFE_RELEASE(m_pSelectedItem);
    m_pSelectedItem = item;
}

void KSMenu::dropDetachedSelection()
{
    // An item still parented here stays selected; one moved elsewhere or removed loses the menu's
    // reference.
    if (m_pSelectedItem && m_pSelectedItem->getParent() != this)
        setSelectedItem(nullptr);
}

} // namespace kestrel
