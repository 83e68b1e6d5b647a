// The item shop: counters, prop and pack purchases with gems, pack gating,
// figures and the notices it opens.
#include "ShopFixture.h"

#include "shop/BuyParvelDlg.h"
#include "shop/FigureSprite.h"
#include "shop/ShopCounter.h"

#include "nodes/KSMenuItem.h"
#include "sprites/KSSpriteFrame.h"

using namespace kestrel;

namespace {

// Reports whether node is a sprite that currently shows the frame of that name in the shared frame
// cache. It is false when node is not a sprite or no frame of that name is cached, so a missing
// frame fails the expectation instead of crashing.
bool showsFrame(KSNode* node, const char* frame)
{
    auto* sprite = dynamic_cast<KSSprite*>(node);
    KSSpriteFrame* picture = KSSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame);
    return sprite && picture && sprite->isFrameDisplayed(picture);
}

} // namespace

// Each case moves a counter from before to after under a fresh parent, then checks three things:
// whether the node is kept or replaced, what it shows, and how far it moves. Going by the table,
// counts up to two digits show as text and 100 or more show the picture. Crossing from one digit
// to two moves the text 4 points left; for example, 9 -> 10 gives a new node at x - 4.
TEST_F(ShopTest, CounterRuleTable)
{
    ASSERT_NE(openShop(), nullptr);
    struct Case {
        int before, after;
        const char* shows; // text, or "picture"
        float dx;          // move from the one-digit place
        bool sameNode;
    };
    const Case cases[] = {
        {5, 6, "6", 0, true},          {9, 10, "10", -4, false},     {0, 12, "12", -4, false},
        {42, 43, "43", 0, true},       {99, 100, "picture", 0, false}, {57, 130, "picture", 0, false},
        {100, 101, "picture", 0, true}, {250, 3, "picture", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.before) + " -> " + std::to_string(c.after));
        KSNode* parent = KSNode::create();
        KSNode* first = ShopCounter::create(parent, 2, c.before, 3);
        ASSERT_NE(first, nullptr);
        const KSPoint at = first->getPosition();
        // The retain keeps first alive while update may replace it under parent, so the identity
        // check below compares against a live node; the release at the end of the loop balances
        // it.
        first->retain();
        KSNode* after = ShopCounter::update(first, 2, c.before, c.after);
        ASSERT_NE(after, nullptr);
        // True means update changed the existing node in place. False means it swapped in a new
        // node, as 99 -> 100 does when the text gives way to the picture.
        EXPECT_EQ(after == first, c.sameNode);
        EXPECT_EQ(after->getParent(), parent);
        // Kept or replaced, the parent ends with exactly one child, so a replaced counter's old
        // node is gone.
        EXPECT_EQ(parent->getChildren()->count(), 1u);
        if (std::string(c.shows) == "picture") {
            EXPECT_TRUE(showsFrame(after, "BarCounter03.png"));
        } else {
            auto* label = dynamic_cast<KSLabelAtlas*>(after);
            ASSERT_NE(label, nullptr);
            EXPECT_STREQ(label->getString(), c.shows);
            // The shift is only checked from a one-digit start, where dx is measured: 5 -> 6
            // expects no move, and 0 -> 12 expects 4 points left.
            if (c.before < 10) {
                EXPECT_FLOAT_EQ(after->getPosition().x, at.x + c.dx);
            }
        }
        first->release();
    }
}

TEST_F(ShopTest, BuyingAPropAtThePriceAndOneGemShort)
{
    // Opened level 7 unlocks the slow prop only; it sells for 25.
    prepare(7, 25);
    user->addSlowBB(9, true);
    ShopDlg* shop = openShop();
    ASSERT_NE(shop, nullptr);
    ASSERT_EQ(shop->getSelectedProp(), 4);
    ASSERT_EQ(shop->getSelectedPrice(), 25);
    ASSERT_NE(shop->getBuyButton(), nullptr);
    // The tally is read before the tap, so the check below adds one to the saved count instead of
    // assuming a fixed number.
    const int bought = user->propBought[UsersData::kSlow];

    // The tap at the buy button spends all 25 gems. The slow count goes from 9 to 10, and both the
    // gem label and the prop's own counter refresh.
    tap(522, 158);
    EXPECT_EQ(user->getDiamond(), 0);
    EXPECT_EQ(user->getSlowBBCount(), 10);
    EXPECT_EQ(user->propBought[UsersData::kSlow], bought + 1);
    EXPECT_EQ(gemText(shop), "0");
    auto* counter = dynamic_cast<KSLabelAtlas*>(shop->counterNode(4));
    ASSERT_NE(counter, nullptr);
    EXPECT_STREQ(counter->getString(), "10");
    EXPECT_TRUE(sound.effects.size() > 0);

    // Saved at once: a fresh load sees the purchase.
    user->load();
    EXPECT_EQ(user->getSlowBBCount(), 10);
    EXPECT_EQ(user->getDiamond(), 0);

    // One gem short of the freeze (opened 10) after a reload of the shop.
    shop->removeFromParentAndCleanup(true);
    // The shop is removed before prepare, so the reopened shop reads the new level and gem values.
    prepare(10, 24);
    shop = openShop();
    ASSERT_NE(shop, nullptr);
    // Prop 3 also costs 25, so 24 gems leave the player exactly one short.
    shop->selectProp(3);
    EXPECT_EQ(shop->getSelectedPrice(), 25);
    tap(522, 158);
    frame();
    // Being short charges nothing; the balance stays at 24.
    EXPECT_EQ(user->getDiamond(), 24);
    auto* notice = dynamic_cast<NoStoneDlg*>(shop->getChildByTag(ShopDlg::kNoStoneTag));
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->getKind(), NoStoneDlg::kStones);
    // A second tap while the notice is up adds no second notice.
    tap(522, 158);
    EXPECT_EQ(childCount<NoStoneDlg>(shop), 1);
}

TEST_F(ShopTest, PackPageOpensAboveLevel23AndBuysAtThePrice)
{
    struct Case {
        int opened;
        bool bomb;
        bool open;
    };
    // At 23 or below the pack page stays shut. At 24 it opens only with the bomb unlocked; at 25
    // it opens without it.
    for (const Case& c : {Case{20, false, false}, Case{23, false, false}, Case{24, false, false}, Case{24, true, true},
                          Case{25, false, true}}) {
        SCOPED_TRACE("opened " + std::to_string(c.opened));
        prepare(c.opened, 0);
        if (c.bomb)
            user->unlockItem(UsersData::kBomb);
        ShopDlg* shop = openShop();
        ASSERT_NE(shop, nullptr);
        // The tab tap reaches the packs page in every case, even when the packs are locked.
        tap(480, 575);
        ASSERT_EQ(shop->visiblePage(), ShopDlg::kPacksPage);
        EXPECT_EQ(shop->packButton(ShopDlg::kSmallPackTag) != nullptr, c.open);
        // Touches where the pack buttons would be.
        press(270, 156);
        move(300, 156);
        release(270, 156);
        tap(687, 156);
        frame();
        EXPECT_EQ(shop->getChildByTag(ShopDlg::kNoStoneTag) != nullptr, c.open);
        // The shop is removed and a frame is run, so each case opens a fresh shop.
        shop->removeFromParentAndCleanup(true);
        frame();
    }

    prepare(30, ShopDlg::kLargePackPrice);
    ShopDlg* shop = openShop();
    ASSERT_NE(shop, nullptr);
    shop->showTab(ShopDlg::kPacksPage);
    const int bombs = user->getClearBBCount(), hp = user->getParvelHPCount();
    // With exactly the large pack's price, the tap spends every gem. It adds 5 bombs and 10 HP and
    // sets the speed prop's tally to 20, and no notice opens.
    tap(687, 156);
    EXPECT_EQ(user->getDiamond(), 0);
    EXPECT_EQ(user->getClearBBCount(), bombs + 5);
    EXPECT_EQ(user->getParvelHPCount(), hp + 10);
    EXPECT_EQ(user->propBought[UsersData::kSpeed], 20);
    EXPECT_EQ(shop->getChildByTag(ShopDlg::kNoStoneTag), nullptr);
}

TEST_F(ShopTest, FiguresChargeTheirPriceOnlyWhenAffordable)
{
    const int figures[3] = {1686, 1687, 1688};
    const int prices[3] = {800, 1800, 2800};
    const int kinds[3] = {3, 4, 5};
    prepare(80, 0);
    giveCups(1, 79, 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(figures[i]);
        ShopDlg* shop = openShop(3);
        ASSERT_NE(shop, nullptr);
        ASSERT_EQ(shop->visiblePage(), ShopDlg::kFiguresPage);
        FigureSprite* button = shop->figureButton(figures[i]);
        ASSERT_NE(button, nullptr);
        ASSERT_EQ(button->state, FigureSprite::kForSale);

        // One gem short: the notice of the figure's kind, nothing charged.
        user->addDiamond(prices[i] - 1 - user->getDiamond(), true);
        shop->pressFigure(figures[i]);
        frame();
        auto* notice = dynamic_cast<NoStoneDlg*>(shop->getChildByTag(ShopDlg::kNoStoneTag));
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->getKind(), kinds[i]);
        EXPECT_EQ(user->getDiamond(), prices[i] - 1);
        // The notice marks the shop as having a sub dialog open, and cancelling it clears the
        // mark.
        EXPECT_TRUE(shop->subDialogOpen);
        pressButton(notice->getFrame(), NoStoneDlg::kCancelTag);
        EXPECT_FALSE(shop->subDialogOpen);

        // Exactly the price: the confirmation, then the charge.
        user->addDiamond(1, true);
        shop->pressFigure(figures[i]);
        frame();
        BuyParvelDlg* confirm = childOf<BuyParvelDlg>(shop);
        ASSERT_NE(confirm, nullptr);
        // While it is open another figure for sale does nothing.
        if (i < 2)
            shop->pressFigure(figures[i + 1]);
        EXPECT_EQ(childCount<BuyParvelDlg>(shop), 1);
        EXPECT_EQ(shop->getChildByTag(ShopDlg::kNoStoneTag), nullptr);
        // The confirmation alone charges nothing; the gems go only on its OK.
        EXPECT_EQ(user->getDiamond(), prices[i]);
        pressButton(confirm->getFrame(), BuyParvelDlg::kOkTag);
        EXPECT_EQ(user->getDiamond(), 0);
        EXPECT_TRUE(user->isFigureBought(figures[i]));
        EXPECT_EQ(user->getCurParvelFigure(), figures[i]);
        EXPECT_EQ(button->state, FigureSprite::kInUse);
        EXPECT_EQ(button->getChildByTag(FigureSprite::kPriceTag), nullptr);
        EXPECT_FALSE(shop->subDialogOpen);
        // Charging again with no gems left does nothing.
        EXPECT_FALSE(shop->buyFigureWithGems(figures[i]));
        shop->removeFromParentAndCleanup(true);
        frame();
    }
}

// Closing the confirmation by its frame's close button charges none of the 5000 gems. The modal
// flag stays set while the shop is up and clears only when the shop is removed.
TEST_F(ShopTest, FigureConfirmationClosedByItsFrameChargesNothingAndKeepsTheShopModal)
{
    prepare(40, 5000);
    giveCups(30, 30, 3);
    ShopDlg* shop = openShop(3);
    ASSERT_NE(shop, nullptr);
    shop->pressFigure(1686);
    frame();
    BuyParvelDlg* confirm = childOf<BuyParvelDlg>(shop);
    ASSERT_NE(confirm, nullptr);
    pressButton(confirm->getFrame(), CommonDlg::kCloseTag);
    frame();
    EXPECT_EQ(childOf<BuyParvelDlg>(shop), nullptr);
    EXPECT_EQ(user->getDiamond(), 5000);
    EXPECT_FALSE(shop->subDialogOpen);
    EXPECT_TRUE(model->modalFlag);
    shop->removeFromParentAndCleanup(true);
    EXPECT_FALSE(model->modalFlag);
}

TEST_F(ShopTest, LockedFiguresAndTheFigureInUse)
{
    prepare(20, 0);
    giveCups(30, 30, 3);
    ShopDlg* shop = openShop(3);
    ASSERT_NE(shop, nullptr);
    // At opened level 20, figure 1685 is in use and 1686 is for sale; 1687 and 1688 stay locked.
    EXPECT_EQ(shop->figureButton(1685)->state, FigureSprite::kInUse);
    EXPECT_EQ(shop->figureButton(1686)->state, FigureSprite::kForSale);
    EXPECT_EQ(shop->figureButton(1687)->state, FigureSprite::kLocked);
    EXPECT_EQ(shop->figureButton(1688)->state, FigureSprite::kLocked);
    // Pressing a locked figure opens no sub dialog.
    shop->pressFigure(1688);
    frame();
    EXPECT_FALSE(shop->subDialogOpen);
    // Opened 20: the bomb is still locked.
    shop->showTab(ShopDlg::kPropsPage);
    frame();
    shot("shop-locked-bomb");
    EXPECT_EQ(shop->getChildByTag(ShopDlg::kNoStoneTag), nullptr);
}
