// The stone shop panel, its offer-wall notice and the no-stones notice.
#include "ShopFixture.h"

#include "shop/AdWallDlg.h"
#include "shop/FigureSprite.h"
#include "platform/OfferWallService.h"
#include "platform/ShopInterface.h"

#include "nodes/KSMenuItemSprite.h"
#include "sprites/KSSpriteFrame.h"

using namespace kestrel;

namespace {

// Searches depth first through sprite children and is true when any sprite at any depth shows that
// frame. It descends only into sprites, so frames under other nodes are not found, and it is false
// when the frame is not cached.
bool hasChildShowing(KSNode* parent, const char* frame)
{
    KSSpriteFrame* picture = KSSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame);
    KSArray* children = parent ? parent->getChildren() : nullptr;
    for (uint32_t i = 0; picture && children && i < children->count(); ++i) {
        auto* sprite = dynamic_cast<KSSprite*>(static_cast<KSNode*>(children->objectAtIndex(i)));
        if (sprite && sprite->isFrameDisplayed(picture))
            return true;
        if (sprite && hasChildShowing(sprite, frame))
            return true;
    }
    return false;
}

} // namespace

TEST_F(ShopTest, NoStoneKindsShowTheirPicturesAndBuyTheirProduct)
{
    struct Case {
        int kind;
        const char* picture;
        const char* price;
        const char* figure;
        int product;
    };
    // Each notice kind has its background, its price picture and figure picture where it has them,
    // and the product it asks the store for. Product 0 (kind 5) means the pending product stays as
    // it was.
    const Case cases[] = {
        {0, "nostone_pack_buybg.png", "nostone_buy_6.png", nullptr, 14},
        {1, "nostone_buy.png", nullptr, nullptr, 11},
        {2, "nostone_pack_buybg.png", "nostone_buy_12.png", nullptr, 15},
        {3, "nostone_parvel_buybg.png", "nostone_buy_12.png", "shop_parvel_girl.png", 12},
        {4, "nostone_parvel_buybg.png", "nostone_buy_25.png", "shop_parvel_fat.png", 13},
        {5, "nostone_parvel_buybg.png", nullptr, nullptr, 0},
    };
    prepare(10, 0);
    ShopDlg* shop = openShop();
    ASSERT_NE(shop, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // The flag is set by hand because showNoStones is called directly, so the later check that
        // OK clears it is meaningful.
        shop->subDialogOpen = true;
        shop->showNoStones(c.kind);
        frame();
        auto* notice = dynamic_cast<NoStoneDlg*>(shop->getChildByTag(ShopDlg::kNoStoneTag));
        ASSERT_NE(notice, nullptr);
        shot("nostone-" + std::to_string(c.kind));
        EXPECT_EQ(notice->getOwnerKind(), NoStoneDlg::kShopOwner);
        EXPECT_TRUE(hasChildShowing(notice->getFrame(), c.picture));
        if (c.price) {
            EXPECT_TRUE(hasChildShowing(notice->getFrame(), c.price));
        }
        if (c.figure) {
            EXPECT_TRUE(hasChildShowing(notice->getFrame(), c.figure));
        }
        // No close button of its own; every close waits while it is open.
        EXPECT_EQ(findItem(notice->getFrame(), CommonDlg::kCloseTag), nullptr);
        EXPECT_TRUE(model->modalDialogOpen);
        // The shop's own close waits while the notice is open, so the shop stays under level
        // selection.
        pressButton(shop->getFrame(), CommonDlg::kCloseTag);
        EXPECT_EQ(shop->getParent(), model->levelSelect);
        ASSERT_NE(shop->getChildByTag(NoStoneDlg::kStoreLinkTag), nullptr);

        auto* store = dynamic_cast<ShopInterface*>(shop->getChildByTag(NoStoneDlg::kStoreLinkTag));
        ASSERT_NE(store, nullptr);
        // The pending product is saved so the check below can expect it unchanged for kind 5.
        const int pendingBefore = store->getPendingProduct();
        const size_t effects = sound.effects.size();
        ASSERT_TRUE(pressButton(notice->getFrame(), NoStoneDlg::kOkTag));
        EXPECT_EQ(shop->getChildByTag(ShopDlg::kNoStoneTag), nullptr);
        EXPECT_FALSE(model->modalDialogOpen);
        EXPECT_FALSE(shop->subDialogOpen);
        // The OK press plays no sound effect.
        EXPECT_EQ(sound.effects.size(), effects);
        EXPECT_EQ(store->getPendingProduct(), c.product ? c.product : pendingBefore);
        if (c.kind == NoStoneDlg::kStones) {
            // The 400 stones arrive with the store's answer and show at once.
            answerStore();
            EXPECT_EQ(user->getDiamond(), 400);
            EXPECT_EQ(gemText(shop), "400");
        }
    }
    // The owner keeps one store interface for every notice.
    EXPECT_EQ(childCount<ShopInterface>(shop), 1);
}

// With 0 gems, the figure press opens the notice, and its OK asks the store. Under the "purchased"
// setting, the answer makes 1686 the current figure, and its button turns to in use on the open
// page.
TEST_F(ShopTest, FigureBoughtThroughTheNoticeShowsInUseOnTheFiguresPage)
{
    prepare(30, 0);
    giveCups(30, 30, 3);
    ShopDlg* shop = openShop(3);
    ASSERT_NE(shop, nullptr);
    ASSERT_EQ(shop->figureButton(1686)->state, FigureSprite::kForSale);
    // Short of gems: the notice offers the figure from the store.
    shop->pressFigure(1686);
    frame();
    auto* notice = dynamic_cast<NoStoneDlg*>(shop->getChildByTag(ShopDlg::kNoStoneTag));
    ASSERT_NE(notice, nullptr);
    ASSERT_TRUE(pressButton(notice->getFrame(), NoStoneDlg::kOkTag));
    answerStore();
    EXPECT_EQ(user->getCurParvelFigure(), 1686);
    EXPECT_EQ(shop->figureButton(1686)->state, FigureSprite::kInUse);
}

// A notice owned as the lives owner, cancelled over the shop, leaves the shop's sub-dialog flag
// set and the modal-dialog flag clear.
TEST_F(ShopTest, NoStoneNoticeOfAnotherOwnerLeavesTheShopAlone)
{
    prepare(10, 0);
    ShopDlg* shop = openShop();
    ASSERT_NE(shop, nullptr);
    shop->subDialogOpen = true;
    NoStoneDlg* notice = NoStoneDlg::create();
    ASSERT_NE(notice, nullptr);
    shop->addChild(notice, 100);
    notice->setOwner(shop, NoStoneDlg::kLivesOwner);
    notice->setKind(NoStoneDlg::kStones);
    ASSERT_TRUE(pressButton(notice->getFrame(), NoStoneDlg::kCancelTag));
    EXPECT_TRUE(shop->subDialogOpen);
    EXPECT_FALSE(model->modalDialogOpen);
}

TEST_F(ShopTest, StoneShopTabsFollowTheOnlineValue)
{
    // The free page and buy tab exist only when "ShowPhoneADWall3" is "1", and the background
    // shows the title or the tab picture to match. Nothing is pumped here, so product 1 keeps its
    // default price text either way.
    for (bool free : {false, true}) {
        SCOPED_TRACE(free);
        OnlineConfig::shared()->setValue("ShowPhoneADWall3", free ? "1" : "0");
        ShopDlg* shop = openShop();
        ASSERT_NE(shop, nullptr);
        StoneShop* panel = shop->getStoneShop();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->getFreePage() != nullptr, free);
        EXPECT_EQ(panel->getBuyTab() != nullptr, free);
        EXPECT_EQ(hasChildShowing(panel->getBackground(), "buystone_title.png"), !free);
        EXPECT_EQ(hasChildShowing(panel->getBackground(), "buystone_tab_bg.png"), free);
        EXPECT_EQ(panel->priceText(1), "$0.99");
        if (free) {
            // The free tab asks for offer-wall points on every tap.
            panel->press(StoneShop::kFreeTabTag);
            panel->press(StoneShop::kFreeTabTag);
            EXPECT_EQ(pointQueries, 2);
            EXPECT_TRUE(panel->getFreePage()->isVisible());
            EXPECT_FALSE(panel->getBuyPage()->isVisible());
            panel->press(StoneShop::kBuyTabTag);
            EXPECT_FALSE(panel->getFreePage()->isVisible());
        }
        // The shop is removed and a frame is run, so the next pass opens a fresh shop that reads
        // the new online value.
        shop->removeFromParentAndCleanup(true);
        frame();
    }
}

TEST_F(ShopTest, OfferWallNoticeOpensItsWallAndHoldsThePanelMeanwhile)
{
    OnlineConfig::shared()->setValue("ShowPhoneADWall3", "1");
    ShopDlg* shop = openShop();
    ASSERT_NE(shop, nullptr);
    StoneShop* panel = shop->getStoneShop();
    ASSERT_NE(panel->getFreePage(), nullptr);
    panel->press(StoneShop::kFreeTabTag);
    struct Case {
        int button;
        int tag;
        int wall; // 0: none
    };
    // Buttons 16, 17 and 18 open walls 1, 2 and 3 through the notice's get button; the notice's
    // close opens none.
    for (const Case& c : {Case{16, AdWallDlg::kGetTag, 1}, Case{17, AdWallDlg::kGetTag, 2},
                          Case{18, AdWallDlg::kGetTag, 3}, Case{16, AdWallDlg::kCloseTag, 0}}) {
        SCOPED_TRACE(c.button);
        walls.clear();
        panel->press(c.button);
        AdWallDlg* notice = childOf<AdWallDlg>(panel->getFreePage());
        ASSERT_NE(notice, nullptr);
        EXPECT_TRUE(panel->wallDialogOpen);
        // Every other button of the panel waits.
        panel->press(17);
        panel->press(StoneShop::kBuyTabTag);
        panel->press(StoneShop::kCloseTag);
        EXPECT_EQ(childCount<AdWallDlg>(panel->getFreePage()), 1);
        EXPECT_TRUE(panel->getFreePage()->isVisible());
        ASSERT_TRUE(pressButton(notice, c.tag));
        EXPECT_EQ(childOf<AdWallDlg>(panel->getFreePage()), nullptr);
        EXPECT_FALSE(panel->wallDialogOpen);
        // The shop itself is still up, so the modal flag stays set.
        EXPECT_TRUE(model->modalFlag);
        EXPECT_EQ(walls, c.wall ? std::vector<int>{c.wall} : std::vector<int>{});
    }
    // A notice opened by no wall button only closes.
    AdWallDlg* stray = AdWallDlg::create();
    ASSERT_NE(stray, nullptr);
    stray->setWallButton(19);
    panel->getFreePage()->addChild(stray);
    walls.clear();
    ASSERT_TRUE(pressButton(stray, AdWallDlg::kGetTag));
    EXPECT_TRUE(walls.empty());
}

TEST_F(ShopTest, StonePurchaseRefreshesBothCountersAndSurvivesAClosedShop)
{
    prepare(10, 5);
    ShopDlg* shop = openShop();
    ASSERT_NE(shop, nullptr);
    StoneShop* panel = shop->getStoneShop();
    // Before the first slide-in there is no store interface: a tap only logs.
    panel->press(1);
    answerStore();
    EXPECT_EQ(user->getDiamond(), 5);

    tap(169, 546);
    // Half a second of running lets the slide-in finish at y 0, and only then does the panel hold
    // a store interface.
    run(0.5);
    EXPECT_NEAR(panel->getPosition().y, 0.0f, 0.01f);
    ShopInterface* store = panel->getShopInterface();
    ASSERT_NE(store, nullptr);
    // This pump brings the bundled prices, which replace the default price texts.
    answerStore();
    // The bundled "IAPPrices" replace the dollar texts.
    EXPECT_EQ(panel->priceText(1), "\u00a56");
    EXPECT_EQ(panel->priceText(4), "\u00a568");

    panel->press(1);
    answerStore();
    // Product 1 grants 200, so 5 + 200 = 205, shown in both the shop's gem label and the panel's.
    EXPECT_EQ(user->getDiamond(), 205);
    EXPECT_EQ(gemText(shop), "205");
    auto* panelGems = dynamic_cast<KSLabelAtlas*>(panel->getBackground()->getChildByTag(StoneShop::kGemLabelTag));
    ASSERT_NE(panelGems, nullptr);
    EXPECT_STREQ(panelGems->getString(), "205");

    // A second slide-in reuses the interface.
    panel->press(StoneShop::kCloseTag);
    run(0.5);
    // After the panel's close, the shop's frame is back at y 320.
    EXPECT_NEAR(shop->getFrame()->getPosition().y, 320.0f, 0.01f);
    shop->slideStoneShopIn();
    run(0.5);
    EXPECT_EQ(panel->getShopInterface(), store);

    // The shop closes before the store answers: the grant is still saved.
    panel->press(2);
    shop->removeFromParentAndCleanup(true);
    frame();
    answerStore();
    user->load();
    EXPECT_EQ(user->getDiamond(), 1005);
}

// The shell's end shuts the offer walls down while a stone shop may still be
// open; the shop's exit afterwards (when the director ends) must not make a
// new stand-in, which nothing would free before the process's end.
TEST_F(ShopTest, StoneShopClosingAfterTheOfferWallsShutDownMakesNoNewStandIn)
{
    // The bridges are connected and opening the shop creates the offer-wall service. The purge
    // then plays the shell's end, and removing the shop afterwards must not create the service
    // again.
    OfferWallService::connectBridges();
    ShopDlg* shop = openShop();
    ASSERT_NE(shop, nullptr);
    ASSERT_NE(OfferWallService::existing(), nullptr) << "the open stone shop set no offer-wall view";
    OfferWallService::purge();
    shop->removeFromParentAndCleanup(true);
    frame();
    EXPECT_EQ(OfferWallService::existing(), nullptr);
    // The shop-view receiver is cleared and the service purged once more, so later tests start
    // with neither.
    BridgeReceivers::shared().setOfferWallShopView = nullptr;
    OfferWallService::purge();
}
