#pragma once

#include "screens/CommonDlg.h"

namespace kestrel {
class KSLabelAtlas;
class KSNode;
class KSSprite;
} // namespace kestrel
class ShopInterface;

// Sells life: one star for 50 gems on the first tab (with the slide-in gem
// shop), unlimited lives from the store on the second, at the sale price
// while the sale runs.
class LifeRequestDlg : public CommonDlg {
public:
    static constexpr int kTouchPriority = 9;
    static constexpr int kTag = 199;
    static constexpr int kStarPrice = 50;
    static constexpr int kNoStonesTag = 998;
    static constexpr int kBuyMenuTag = 999;
    static constexpr int kGemLabelTag = 111;
    static constexpr int kStoreBridgeTag = 2000;
    static constexpr int kFlashActionTag = 1;
    static constexpr int kUnlimitedProduct = 5;
    static constexpr int kUnlimitedSaleProduct = 10;
    enum Tab { kUnlimitedTab = 0, kStarTab = 1, kUnlimitedAlone = 2 };
    enum Button { kBuyTag = 0, kAddGemsTag = 1000 };

    static LifeRequestDlg* create();
    ~LifeRequestDlg() override;

    void onExit() override;
    bool ksTouchBegan(kestrel::KSTouch* touch, kestrel::KSEvent* event) override;
    void ksTouchMoved(kestrel::KSTouch* touch, kestrel::KSEvent* event) override;
    void ksTouchEnded(kestrel::KSTouch* touch, kestrel::KSEvent* event) override;
    void registerWithTouchDispatcher() override;
    void initContent() override;
    void refreshStones() override;

    void setTab(int tab);
    // The star with that number flashes and stays lit.
    void flashStar(int count);
    void onButton(kestrel::KSObject* sender);
    void tickSale(float dt);

    // After the store granted unlimited lives: this dialog closes and level
    // selection shows the unlimited badge.
    void unlimitedLivesGranted();

    kestrel::KSNode* getStarPage() const { return starPage; }
    kestrel::KSNode* getUnlimitedPage() const { return unlimitedPage; }
    kestrel::KSSprite* getStarTitle() const { return starTitle; }
    kestrel::KSSprite* getUnlimitedTitle() const { return unlimitedTitle; }
    kestrel::KSSprite* getUnlimitedBuy() const { return unlimitedBuy; }
    kestrel::KSNode* getGemShop() const { return gemShop; }
    kestrel::KSLabelAtlas* getSaleMinutesLabel() const { return saleMinutesLabel; }
    kestrel::KSLabelAtlas* getSaleSecondsLabel() const { return saleSecondsLabel; }
    int getSaleState() const { return saleState; }
    // The store product asked for last.
    int lastProduct() const { return m_lastProduct; }
    ShopInterface* getShop() const { return storeBridge; }

protected:
    LifeRequestDlg() = default;

private:
    void buildStarPage();
    void buildUnlimitedPage();
    void buyStar();
    void openGemShop();
    void buyUnlimited();
    kestrel::KSNode* buyMenu() const;
    bool touchOnGemCount(kestrel::KSTouch* touch) const;

    kestrel::KSNode* starPage = nullptr;
    kestrel::KSNode* unlimitedPage = nullptr;
    kestrel::KSSprite* starTitle = nullptr;
    kestrel::KSSprite* unlimitedTitle = nullptr;
    kestrel::KSSprite* unlimitedBuy = nullptr;
    kestrel::KSNode* gemShop = nullptr;
    kestrel::KSLabelAtlas* saleMinutesLabel = nullptr;
    kestrel::KSLabelAtlas* saleSecondsLabel = nullptr;
    int saleMinutes = 0;
    int saleSeconds = 0;
    int saleState = 0;
    int dragDistance = 0;
    ShopInterface* storeBridge = nullptr;
    int m_lastProduct = 0;
};
