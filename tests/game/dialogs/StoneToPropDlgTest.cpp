// Props bought for gems in the battle.
#include "DialogsFixture.h"

#include "dialogs/StoneToPropDlg.h"
#include "shop/NoStoneDlg.h"

#include "battle/BarItemSprite.h"

using namespace kestrel;

namespace {

class StoneToPropTest : public DialogsTest {
protected:
    // A battle whose speed-up prop is unlocked with no stock.
    PropBar* battleWithEmptySpeedUps(int gems)
    {
        user->unlockItem(UsersData::kSpeed);
        // addProp takes a change, so adding minus the current stock sets the speed-up count to
        // zero.
        user->addProp(UsersData::kSpeed, -user->getShootSPCount(), false);
        // Sets the gem balance to exactly gems in the same way.
        user->addDiamond(gems - user->getDiamond(), false);
        if (!startBattle(3))
            return nullptr;
        return PropBar::forHud(model->battleLayer->hud);
    }

    StoneToPropDlg* openedDialog()
    {
        // Null when the top dialog is not a StoneToPropDlg or when no dialog is open.
        KSNode* top = CommonDlg::topDialog();
        return dynamic_cast<StoneToPropDlg*>(top);
    }

    // Returns the first child of the frame that holds a kGetTag node, or null when none does.
    static KSNode* getButton(StoneToPropDlg* dialog)
    {
        KSObject* child = nullptr;
        KS_ARRAY_FOREACH(dialog->getFrame()->getChildren(), child)
        {
            if (KSNode* button = static_cast<KSNode*>(child)->getChildByTag(StoneToPropDlg::kGetTag))
                return button;
        }
        return nullptr;
    }
};

TEST_F(StoneToPropTest, ThreeSpeedUpsAreSavedWithTheirPaymentsAndBadgedOnClose)
{
    PropBar* bar = battleWithEmptySpeedUps(100);
    ASSERT_NE(bar, nullptr);
    // Bar tag 102 is the speed-up, priced at 10 gems.
    bar->openStoneToProp(102);
    StoneToPropDlg* dialog = openedDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getPrice(), 10);
    // While the dialog is open the scheduler's timers are paused.
    EXPECT_TRUE(director->getScheduler()->m_bPauseTimers);
    for (int i = 0; i < 3; ++i)
        press(getButton(dialog));
    // 100 - 3 × 10 = 70.
    EXPECT_EQ(user->getDiamond(), 70);
    EXPECT_EQ(textOf(dialog->getBoughtLabel()), "3");
    // Saved before the dialog closes.
    UsersData* again = reloaded();
    EXPECT_EQ(again->getShootSPCount(), 3);
    EXPECT_EQ(again->getDiamond(), 70);

    dialog->keyBackClicked();
    frame();
    EXPECT_EQ(CommonDlg::topDialog(), nullptr);
    EXPECT_FALSE(director->getScheduler()->m_bPauseTimers);
    EXPECT_EQ(user->getShootSPCount(), 3);
    // After the dialog closes, the bar shows a badge for the speed-up it now has.
    EXPECT_NE(bar->badge(102), nullptr);
}

TEST_F(StoneToPropTest, ClosingWithoutBuyingChangesNothing)
{
    PropBar* bar = battleWithEmptySpeedUps(40);
    ASSERT_NE(bar, nullptr);
    bar->openStoneToProp(102);
    KSNode* badge = bar->badge(102);
    StoneToPropDlg* dialog = openedDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->keyBackClicked();
    frame();
    EXPECT_EQ(user->getDiamond(), 40);
    EXPECT_EQ(reloaded()->getShootSPCount(), 0);
    // Closing without buying leaves the same badge node in place.
    EXPECT_EQ(bar->badge(102), badge);
}

TEST_F(StoneToPropTest, FortyNineGemsBuyNoBombButOpenTheNoStonesNotice)
{
    user->unlockItem(UsersData::kBomb);
    user->addProp(UsersData::kBomb, -user->getClearBBCount(), false);
    PropBar* bar = battleWithEmptySpeedUps(49);
    ASSERT_NE(bar, nullptr);
    // Bar tag 100 is the bomb, priced at 50, so 49 gems are too few.
    bar->openStoneToProp(100);
    StoneToPropDlg* dialog = openedDialog();
    ASSERT_NE(dialog, nullptr);
    press(getButton(dialog));
    auto* notice = dynamic_cast<NoStoneDlg*>(dialog->getChildByTag(StoneToPropDlg::kNoStonesTag));
    ASSERT_NE(notice, nullptr);
    // The notice records that a StoneToPropDlg opened it.
    EXPECT_EQ(notice->getOwnerKind(), NoStoneDlg::kStoneToPropOwner);
    // A second press while the notice is open buys nothing.
    press(getButton(dialog));
    EXPECT_EQ(user->getDiamond(), 49);
    EXPECT_EQ(dialog->getBoughtCount(), 0);
}

TEST(StoneToPropPricesTest, PricesByBarTag)
{
    // Tags 100 to 104 map to these prices in order.
    const int prices[] = {50, 50, 10, 25, 25};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(StoneToPropDlg::priceOf(100 + i), prices[i]);
    // A tag outside 100..104 has price 0, and propOf gives -1 for one.
    EXPECT_EQ(StoneToPropDlg::priceOf(99), 0);
    EXPECT_EQ(StoneToPropDlg::propOf(105), -1);
}

} // namespace
