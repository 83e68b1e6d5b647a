#pragma once

#include "screens/CommonDlg.h"

#include "base/KSRect.h"

#include <array>

namespace kestrel {
class KSEvent;
class KSSprite;
class KSTouch;
} // namespace kestrel
class FigureSprite;
class StoneShop;

// The item shop of level selection: props bought one at a time with stones,
// two packs and the Parvel figures, on three pages under a row of prop
// counters and the gem counter. The gem counter and its "+" slide the stone
// shop in; a purchase that lacks stones opens the no-stones notice.
class ShopDlg : public CommonDlg {
public:
    enum Page { kPropsPage = 1, kPacksPage = 2, kFiguresPage = 3 };
    static constexpr int kFirstTitleTag = 1005;
    static constexpr int kFirstHighlightTag = 1000;
    static constexpr int kSmallPackTag = 1008;
    static constexpr int kLargePackTag = 1009;
    static constexpr int kFirstLightTag = 1010;
    static constexpr int kFirstFigureTag = 1014;
    static constexpr int kNoStoneTag = 998;
    static constexpr int kGemLabelTag = 111;
    static constexpr int kTouchPriority = 1;
    static constexpr int kPropCount = 5;
    static constexpr int kFigureCount = 4;
    static constexpr int kSmallPackPrice = 299;
    static constexpr int kLargePackPrice = 699;

    // Opens on the props page; null when it cannot be built.
    static ShopDlg* create();
    ~ShopDlg() override;

    // Pages 1 to 3; other values do nothing.
    void showTab(int page);
    int visiblePage() const;

    void refreshStones() override;
    void grantPackage299();
    void grantPackage699();
    void grantParvelGirl();
    void grantParvelFat();
    void grantParvelOld();
    // Store products 12 to 15 granted as the shop grants them, counters and
    // figures updated; false for other numbers.
    bool grantStoreProduct(int product);
    // Charges the figure's price and makes it the one in use; false, with
    // nothing charged, for other ids or too few stones.
    bool buyFigureWithGems(int figure);
    void showNoStones(int kind);

    // The prop the buy button sells (shop order 0 bomb .. 4 slow).
    void selectProp(int order);
    // Buys one of the selected prop with stones.
    void buySelectedProp();
    // A figure button pressed (ids 1685 to 1688).
    void pressFigure(int figure);
    // Slides the stone shop in over the shop.
    void slideStoneShopIn();

    void onExit() override;
    bool ksTouchBegan(kestrel::KSTouch* touch, kestrel::KSEvent* event) override;
    void ksTouchMoved(kestrel::KSTouch* touch, kestrel::KSEvent* event) override;
    void ksTouchEnded(kestrel::KSTouch* touch, kestrel::KSEvent* event) override;
    void registerWithTouchDispatcher() override;
    void initContent() override;
    void loadResources() override;

    kestrel::KSNode* getPage(int page) const;
    kestrel::KSNode* counterNode(int order) const;
    FigureSprite* figureButton(int figure) const;
    StoneShop* getStoneShop() const { return stoneShop; }
    kestrel::KSSprite* getBuyButton() const { return buyButton; }
    kestrel::KSSprite* getAddStonesButton() const { return addStonesButton; }
    int getSelectedProp() const { return selectedProp; }
    int getSelectedPrice() const { return selectedPrice; }
    // Pack buttons exist only when the pack page is open for sale.
    kestrel::KSSprite* packButton(int tag) const;

    // A figure confirmation or a no-stones notice of this shop is open.
    bool subDialogOpen = false;

protected:
    ShopDlg() = default;

private:
    void buildGemArea();
    void buildTitlesAndCounters();
    void buildPropsPage();
    void buildPacksPage();
    void buildFiguresPage();
    void buildStoneShop();
    void buildFigure(int index);
    // The figure buttons and lights as the save has them.
    void applyFigureStates();
    // Counters and figures caught up with the save (store grants).
    void syncWithSave();
    void addPropUnits(int order, int amount, bool saveNow);
    void grantFigure(int figure, int logValue);
    bool packsOpen() const;
    void pressFeedback(kestrel::KSNode* node, float scale);
    bool touchTopBar(const kestrel::KSPoint& point, bool fromPacks);

    kestrel::KSNode* propsPage = nullptr;
    kestrel::KSNode* packsPage = nullptr;
    kestrel::KSNode* figuresPage = nullptr;
    std::array<kestrel::KSNode*, kPropCount> counterNodes{};
    std::array<int, kPropCount> shownCounts{};
    std::array<kestrel::KSRect, kPropCount> topBarRects{};
    kestrel::KSSprite* selectedItemPicture = nullptr;
    kestrel::KSSprite* selectedTextPicture = nullptr;
    kestrel::KSSprite* buyButton = nullptr;
    kestrel::KSSprite* buyPricePicture = nullptr;
    kestrel::KSSprite* addStonesButton = nullptr;
    kestrel::KSSprite* topBar = nullptr;
    kestrel::KSNode* topRow = nullptr;
    StoneShop* stoneShop = nullptr;
    int dragDistance = 0;
    int selectedProp = 4;
    int selectedPrice = 25;
    int currentPage = 0;
    kestrel::KSPoint lastTouch;
};
