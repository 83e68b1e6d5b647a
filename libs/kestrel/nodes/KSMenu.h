#pragma once

#include "nodes/KSLayerRGBA.h"

#include <cstddef>

namespace kestrel {

class KSArray;
class KSMenuItem;

enum KSMenuState : int32_t {
    kKSMenuStateWaiting = 0,
    kKSMenuStateTrackingTouch = 1,
};

// Touch priority of every menu: asked before ordinary layers.
constexpr int kKSMenuHandlerPriority = -128;

// A full-window layer of menu items centred on the window. It follows one
// touch at a time, shows the item under the finger as selected and activates
// the item under the finger when the touch ends.
class KSMenu : public KSLayerRGBA {
public:
    KSMenu() = default;
    ~KSMenu() override;

    static KSMenu* create();
    // Items up to the first null (a trailing nullptr is accepted).
    template <typename... More>
    static KSMenu* create(KSMenuItem* first, More... more)
    {
        KSMenuItem* items[] = {first, more...};
        return createWithItems(items, sizeof(items) / sizeof(items[0]));
    }
    static KSMenu* createWithItems(KSMenuItem* const* items, size_t count);
    // The array may be null.
    static KSMenu* createWithArray(KSArray* items);

    bool init() override;
    // Items become children with z-order equal to their index.
    virtual bool initWithArray(KSArray* items);

    virtual bool isEnabled() { return m_bEnabled; }
    // A disabled menu ignores new touches.
    virtual void setEnabled(bool enabled) { m_bEnabled = enabled; }

    void addChild(KSNode* child) override;
    void addChild(KSNode* child, int zOrder) override;
    void addChild(KSNode* child, int zOrder, int tag) override;
    using KSLayerRGBA::removeChild;
    void removeChild(KSNode* child, bool cleanup) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void onExit() override;

    // Targeted and swallowing at the menu's priority, whatever the touch mode.
    void registerWithTouchDispatcher() override;
    bool ksTouchBegan(KSTouch* touch, KSEvent* event) override;
    void ksTouchMoved(KSTouch* touch, KSEvent* event) override;
    void ksTouchEnded(KSTouch* touch, KSEvent* event) override;
    void ksTouchCancelled(KSTouch* touch, KSEvent* event) override;

    void setOpacityModifyRGB(bool) override {}
    bool isOpacityModifyRGB() override { return false; }

    // The first visible, enabled item in child-array order under the touch.
    KSMenuItem* itemForTouch(KSTouch* touch);
    KSMenuState getState() const { return m_eState; }
    KSMenuItem* getSelectedItem() const { return m_pSelectedItem; }

protected:
    // Subclasses that track touches themselves select through this: it
    // retains the new item and releases the old one.
    void setSelectedItem(KSMenuItem* item);
    // Forgets a selected item that is no longer one of the menu's children.
    void dropDetachedSelection();

    bool m_bEnabled = false;
    KSMenuState m_eState = kKSMenuStateWaiting;

private:
    // Retained while tracking: game code may take the item away mid-touch.
    KSMenuItem* m_pSelectedItem = nullptr;
};

} // namespace kestrel
