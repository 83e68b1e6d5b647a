#pragma once

#include "nodes/KSLayer.h"

namespace kestrel {
class KSNode;
}
class ShopInterface;

// The lock over the first level of the fourth theme: shows the player's gold
// cups and offers the store's next-level product.
class RundelDlg : public kestrel::KSLayer {
public:
    enum Button { kCloseTag = 111, kUnlockTag = 112 };
    static constexpr int kStoreBridgeTag = 2000;
    static constexpr int kTouchPriority = 9;

    static RundelDlg* create();
    ~RundelDlg() override;

    bool init() override;
    void onExit() override;
    bool ksTouchBegan(kestrel::KSTouch* touch, kestrel::KSEvent* event) override;
    void ksTouchMoved(kestrel::KSTouch* touch, kestrel::KSEvent* event) override;
    void ksTouchEnded(kestrel::KSTouch* touch, kestrel::KSEvent* event) override;
    void registerWithTouchDispatcher() override;

    void onButton(kestrel::KSObject* sender);
    kestrel::KSNode* getFrame() const { return m_frame; }
    ShopInterface* getShop() const { return m_shop; }

    // The level the purchase opens; set by the opener.
    int level = 51;

protected:
    RundelDlg() = default;

private:
    // After the store granted the next level: the lock closes and level
    // selection opens the level's information.
    void unlocked(int openedLevel);

    kestrel::KSNode* m_frame = nullptr;
    ShopInterface* m_shop = nullptr;
};
