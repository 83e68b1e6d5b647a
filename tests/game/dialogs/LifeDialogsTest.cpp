// The life-star notice and the life dialog over level selection.
#include "DialogsFixture.h"

#include "dialogs/LifeLessDlg.h"
#include "dialogs/LifeRequestDlg.h"
#include "shop/NoStoneDlg.h"

#include "nodes/KSLayer.h"
#include "nodes/KSMenuItemSprite.h"

using namespace kestrel;

namespace {

class LifeDialogsTest : public DialogsTest {
protected:
    // Adds the difference to reach the wanted count: 80 held and 50 wanted gives addDiamond(-30).
    void setGems(int gems) { user->addDiamond(gems - user->getDiamond(), false); }

    LifeRequestDlg* openLives(LevelSel* screen, int tab)
    {
        appHooks.openLifeRequest(screen, tab);
        // Null when no LifeRequestDlg is under its tag after the hook.
        return dynamic_cast<LifeRequestDlg*>(screen->getChildByTag(LifeRequestDlg::kTag));
    }

    // A tap on the node's position.
    void tapOn(KSNode* node)
    {
        // The tap lands on the node's world position, which worldOf reports.
        const KSPoint at = worldOf(node);
        tap(at.x, at.y);
    }

    static KSMenuItemSprite* buyButton(LifeRequestDlg* dialog)
    {
        KSNode* menu = dialog->getFrame()->getChildByTag(LifeRequestDlg::kBuyMenuTag);
        // Null when the menu is missing or its buy child is not a KSMenuItemSprite.
        return menu ? dynamic_cast<KSMenuItemSprite*>(menu->getChildByTag(LifeRequestDlg::kBuyTag)) : nullptr;
    }
};

TEST_F(LifeDialogsTest, FiftyGemsBuyTheFifthStarSavedWithItsPayment)
{
    setGems(50);
    // The set star time leaves the screen at four stars, so one star is left to buy.
    setStarSeconds(100);
    LevelSel* screen = enter();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->getLifeStars(), 4);
    LifeRequestDlg* dialog = openLives(screen, LifeRequestDlg::kStarTab);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(textOf(dialog->getStarPage()->getChildByTag(LifeRequestDlg::kGemLabelTag)), "50");
    KSMenuItemSprite* buy = buyButton(dialog);
    ASSERT_NE(buy, nullptr);
    press(buy);

    // The purchase takes all 50 gems, leaving the button disabled and the label showing 0.
    EXPECT_EQ(user->getDiamond(), 0);
    EXPECT_EQ(user->getLifeStars(), 5);
    EXPECT_FALSE(buy->isEnabled());
    EXPECT_EQ(textOf(dialog->getStarPage()->getChildByTag(LifeRequestDlg::kGemLabelTag)), "0");
    // The fifth star carries the flash action after the purchase.
    EXPECT_NE(dialog->getStarPage()->getChildByTag(5)->getActionByTag(LifeRequestDlg::kFlashActionTag), nullptr);
    EXPECT_EQ(screen->getLifeStars(), 5);
    // A new process finds the star with its payment.
    UsersData* again = reloaded();
    EXPECT_EQ(again->getLifeStars(), 5);
    EXPECT_EQ(again->getDiamond(), 0);
}

TEST_F(LifeDialogsTest, FortyNineGemsOpenOneNoStonesNotice)
{
    setGems(49);
    setStarSeconds(100);
    LevelSel* screen = enter();
    LifeRequestDlg* dialog = openLives(screen, LifeRequestDlg::kStarTab);
    ASSERT_NE(dialog, nullptr);
    // The first press with 49 gems opens the notice as a child of the dialog.
    press(buyButton(dialog));
    auto* notice = dynamic_cast<NoStoneDlg*>(dialog->getChildByTag(LifeRequestDlg::kNoStonesTag));
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->getOwnerKind(), NoStoneDlg::kLivesOwner);
    EXPECT_TRUE(model->modalDialogOpen);
    setGems(30);
    // A second press with gems still short must not stack a second notice.
    press(buyButton(dialog));
    int notices = 0;
    KSObject* child = nullptr;
    KS_ARRAY_FOREACH(dialog->getChildren(), child)
    {
        // The bool converts to 0 or 1, so this counts the NoStoneDlg children.
        notices += dynamic_cast<NoStoneDlg*>(child) != nullptr;
    }
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(user->getDiamond(), 30);
    EXPECT_EQ(user->getLifeStars(), 4);

    // The add-gems button under the notice does not slide the gem shop in.
    KSNode* addMenu = nullptr;
    // Without braces, the macro's body is the single if statement that follows. The last star-page
    // child holding the add-gems tag is kept.
    KS_ARRAY_FOREACH(dialog->getStarPage()->getChildren(), child)
    if (auto* menu = dynamic_cast<KSNode*>(child); menu && menu->getChildByTag(LifeRequestDlg::kAddGemsTag))
        addMenu = menu;
    ASSERT_NE(addMenu, nullptr);
    // The frame's height is recorded before the press, then compared after half a second of run
    // time.
    const KSPoint frameAt = dialog->getFrame()->getPosition();
    press(addMenu->getChildByTag(LifeRequestDlg::kAddGemsTag));
    run(0.5);
    EXPECT_EQ(dialog->getFrame()->getPosition().y, frameAt.y);
    auto* shop = dynamic_cast<KSLayer*>(dialog->getGemShop());
    ASSERT_NE(shop, nullptr);
    // The gem shop exists but takes no touches while the notice is up.
    EXPECT_FALSE(shop->isTouchEnabled());
}

TEST_F(LifeDialogsTest, TabsShowTheirPagesAndTheTitlesSwitchThem)
{
    setStarSeconds(100);
    LevelSel* screen = enter();
    LifeRequestDlg* dialog = openLives(screen, LifeRequestDlg::kUnlimitedAlone);
    ASSERT_NE(dialog, nullptr);
    struct Case {
        int tab;
        bool stars, unlimited, titles;
    };
    // The buy menu's visibility must follow the star page's on every tab.
    for (const Case& c : {Case{LifeRequestDlg::kUnlimitedAlone, false, true, false},
                          Case{LifeRequestDlg::kStarTab, true, false, false},
                          Case{LifeRequestDlg::kUnlimitedTab, false, true, false}}) {
        dialog->setTab(c.tab);
        EXPECT_EQ(dialog->getStarPage()->isVisible(), c.stars) << c.tab;
        EXPECT_EQ(dialog->getUnlimitedPage()->isVisible(), c.unlimited) << c.tab;
        EXPECT_EQ(buyButton(dialog)->getParent()->isVisible(), c.stars) << c.tab;
    }
    EXPECT_FALSE(dialog->getStarTitle()->isVisible());
    // The unlimited page holds a child under the dialog's own tag.
    EXPECT_NE(dialog->getUnlimitedPage()->getChildByTag(LifeRequestDlg::kTag), nullptr);
    dialog->removeFromParentAndCleanup(true);

    // From the lives button: both titles, and a touch on the second flips.
    dialog = openLives(screen, LifeRequestDlg::kStarTab);
    // A frame is rendered before the taps on the titles.
    frame();
    ASSERT_TRUE(dialog->getStarTitle()->isVisible() && dialog->getUnlimitedTitle()->isVisible());
    tapOn(dialog->getUnlimitedTitle());
    EXPECT_TRUE(dialog->getUnlimitedPage()->isVisible());
    EXPECT_FALSE(dialog->getStarPage()->isVisible());
    tapOn(dialog->getStarTitle());
    EXPECT_TRUE(dialog->getStarPage()->isVisible());
}

TEST_F(LifeDialogsTest, SaleCountdownStopsAtZeroAndTheSalePriceStays)
{
    // One second of the sale left.
    user->lifeForeverPCutTime = static_cast<double>(-(now() + 1));
    LevelSel* screen = enter();
    LifeRequestDlg* dialog = openLives(screen, LifeRequestDlg::kUnlimitedAlone);
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->getSaleState(), 1);
    EXPECT_EQ(textOf(dialog->getSaleSecondsLabel()), "01");
    // After 1.1 s the timer reads 00:00. Three more seconds leave it there, so it does not run
    // below zero.
    run(1.1);
    EXPECT_EQ(textOf(dialog->getSaleMinutesLabel()), "00");
    EXPECT_EQ(textOf(dialog->getSaleSecondsLabel()), "00");
    run(3.0);
    EXPECT_EQ(textOf(dialog->getSaleMinutesLabel()), "00");
    EXPECT_EQ(textOf(dialog->getSaleSecondsLabel()), "00");

    tapOn(dialog->getUnlimitedBuy());
    // With the sale still counted as on, the sale product is the one requested.
    ASSERT_EQ(store.waiting(), std::vector<int>{LifeRequestDlg::kUnlimitedSaleProduct});
    store.answerAll(true);
    EXPECT_TRUE(user->isLifeForever());
    EXPECT_EQ(screen->getChildByTag(LifeRequestDlg::kTag), nullptr);
    // The unlimited purchase is saved, not only held in memory.
    EXPECT_EQ(reloaded()->isLifeForever(), true);
}

TEST_F(LifeDialogsTest, UnlimitedLivesAnsweredAfterTheDialogClosedAreSavedAndShown)
{
    LevelSel* screen = enter();
    LifeRequestDlg* dialog = openLives(screen, LifeRequestDlg::kUnlimitedAlone);
    ASSERT_NE(dialog, nullptr);
    tapOn(dialog->getUnlimitedBuy());
    ASSERT_EQ(store.waiting(), std::vector<int>{LifeRequestDlg::kUnlimitedProduct});
    // The dialog is gone before the store answers, so the grant must not depend on it.
    dialog->removeFromParentAndCleanup(true);
    frame();
    ASSERT_NE(screen->getLivesButton(), nullptr);
    store.answerAll(true);
    EXPECT_TRUE(user->isLifeForever());
    EXPECT_TRUE(reloaded()->isLifeForever());
    // The toolbar shows the unlimited badge in place of the stars and timer.
    EXPECT_EQ(screen->getLivesButton(), nullptr);
    // The toolbar's child under tag 1 is gone once unlimited lives are granted.
    EXPECT_EQ(screen->getRightToolbar()->getChildByTag(1), nullptr);
}

// A figure paid for in an earlier run reaches the store bridge the dialog
// makes for its own purchase: the figure is granted and nothing else.
TEST_F(LifeDialogsTest, LeftoverFigureReachingTheLifeDialogGrantsOnlyTheFigure)
{
    // One purchase is left unfinished before the screen opens, so it reaches the store bridge made
    // on the tap.
    HeldStore::leaveUnfinished(12);
    LevelSel* screen = enter();
    LifeRequestDlg* dialog = openLives(screen, LifeRequestDlg::kUnlimitedAlone);
    ASSERT_NE(dialog, nullptr);
    tapOn(dialog->getUnlimitedBuy());
    EXPECT_EQ(store.waiting(), std::vector<int>{LifeRequestDlg::kUnlimitedProduct});
    frame();
    // After one frame the figure is granted and saved, while the dialog's own purchase is still
    // waiting.
    EXPECT_EQ(user->getCurParvelFigure(), 1686);
    EXPECT_FALSE(user->isLifeForever());
    EXPECT_EQ(screen->getChildByTag(LifeRequestDlg::kTag), dialog) << "the dialog waits for its own purchase";
    EXPECT_NE(screen->getLivesButton(), nullptr) << "the toolbar still counts stars";
    UsersData* saved = reloaded();
    EXPECT_TRUE(saved->isFigureBought(1686));
    EXPECT_FALSE(saved->isLifeForever());

    // Answering the dialog's own purchase now grants unlimited lives and closes the dialog.
    store.answerAll(true);
    EXPECT_TRUE(user->isLifeForever());
    EXPECT_EQ(screen->getChildByTag(LifeRequestDlg::kTag), nullptr);
    EXPECT_EQ(screen->getLivesButton(), nullptr);
}

TEST_F(LifeDialogsTest, NoticeCountsDownAndHandsOverToTheLifeDialog)
{
    // The set star time leaves no stars; the notice shows 01:40 and drops two seconds after 2.1 s
    // of run time.
    setStarSeconds(1600);
    LevelSel* screen = enter();
    ASSERT_EQ(screen->getLifeStars(), 0);
    appHooks.openLifeLess(screen);
    auto* notice = dynamic_cast<LifeLessDlg*>(screen->getChildByTag(LifeLessDlg::kTag));
    ASSERT_NE(notice, nullptr);
    KSNode* text = notice->getFrame()->getChildByTag(LifeLessDlg::kTextTag);
    auto shown = [&] {
        return textOf(text->getChildByTag(LifeLessDlg::kMinutesTag)) + ":" +
               textOf(text->getChildByTag(LifeLessDlg::kSecondsTag));
    };
    EXPECT_EQ(shown(), "01:40");
    run(2.1);
    EXPECT_EQ(shown(), "01:38");

    KSNode* menu = nullptr;
    KSObject* child = nullptr;
    KS_ARRAY_FOREACH(notice->getFrame()->getChildren(), child)
    {
        auto* node = static_cast<KSNode*>(child);
        // The get button's menu is found among the frame's children at z order 99.
        if (node->getZOrder() == 99 && node->getChildByTag(LifeLessDlg::kGetTag))
            menu = node;
    }
    ASSERT_NE(menu, nullptr);
    press(menu->getChildByTag(LifeLessDlg::kGetTag));
    // Pressing get removes the notice and opens the life dialog on its star page.
    EXPECT_EQ(screen->getChildByTag(LifeLessDlg::kTag), nullptr);
    auto* dialog = dynamic_cast<LifeRequestDlg*>(screen->getChildByTag(LifeRequestDlg::kTag));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->getStarPage()->isVisible());
    EXPECT_TRUE(model->modalFlag);
}

} // namespace
