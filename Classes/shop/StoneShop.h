#pragma once

#include "platform/StoneShopView.h"
#include "screens/ShieldLayer.h"

#include <map>
#include <string>

namespace kestrel {
class KSEvent;
class KSMenuItemSprite;
class KSNode;
class KSSprite;
class KSTouch;
} // namespace kestrel
class ShopInterface;

// The panel where stones are bought: four store products and, when the
// online values allow it, a free page leading to the offer walls. Its host
// dialog keeps it parked below the screen and slides it in; its close
// button slides it out and brings the host's frame back.
class StoneShop : public ShieldLayer, public StoneShopView {
public:
    static constexpr int kBuyPageTag = 1111;
    static constexpr int kFreePageZ = 2222;
    static constexpr int kPanelTag = 2;
    static constexpr int kBackgroundTag = 1;
    static constexpr int kGemLabelTag = 10;
    static constexpr int kStoreLinkTag = 2000;
    static constexpr int kCloseTag = 1000;
    static constexpr int kBuyTabTag = 1001;
    static constexpr int kFreeTabTag = 1002;
    static constexpr int kFirstWallTag = 16;
    static constexpr int kWallDialogZ = 1111;
    static constexpr int kTouchPriority = 9;
    static constexpr float kParkedY = -1800;

    static StoneShop* create();
    ~StoneShop() override;

    bool init() override;
    void onExit() override;
    bool ksTouchBegan(kestrel::KSTouch* touch, kestrel::KSEvent* event) override;
    void ksTouchMoved(kestrel::KSTouch*, kestrel::KSEvent*) override {}
    void ksTouchEnded(kestrel::KSTouch*, kestrel::KSEvent*) override {}
    void registerWithTouchDispatcher() override;

    // Rewrites the gem counter from the save.
    void refreshStoneLabel() override;
    // Plays the slide sound and moves the host's frame up and this panel in;
    // onSlideIn runs at the end.
    void slideIn();
    // End of the slide-in: touches on, the store link and prices.
    void onSlideIn();
    void onButton(kestrel::KSObject* sender);
    // A button of the panel by tag (products 1 to 4, walls 16 to 18, tabs,
    // close), as if it was tapped.
    void press(int tag);

    kestrel::KSNode* getBuyPage() const { return buyPage; }
    kestrel::KSNode* getFreePage() const { return freePage; }
    kestrel::KSSprite* getBackground() const { return panelBackground; }
    kestrel::KSSprite* getBuyPanel() const { return buyPanel; }
    kestrel::KSMenuItemSprite* getBuyTab() const { return buyTab; }
    kestrel::KSMenuItemSprite* getFreeTab() const { return freeTab; }
    ShopInterface* getShopInterface() const { return shopInterface; }
    // The price text of a product (1 to 4); empty when missing.
    std::string priceText(int product) const;

    // The host's frame sprite, moved back when the panel closes.
    kestrel::KSNode* hostFrame = nullptr;
    // An offer-wall notice of the free page is open: every button waits.
    bool wallDialogOpen = false;

private:
    StoneShop() = default;
    void buildBuyPage();
    void buildTabsAndFreePage();
    void close();
    void showPage(bool free);
    // The host's gem counters (the host refreshes this panel's too).
    void refreshHost();

    kestrel::KSNode* buyPage = nullptr;
    kestrel::KSNode* freePage = nullptr;
    kestrel::KSSprite* panelBackground = nullptr;
    kestrel::KSMenuItemSprite* buyTab = nullptr;
    kestrel::KSMenuItemSprite* freeTab = nullptr;
    kestrel::KSSprite* buyPanel = nullptr;
    kestrel::KSSprite* freePanel = nullptr;
    ShopInterface* shopInterface = nullptr;
};
