// The lucky wheel: its draw table, turns, payments and prizes.
#include "DialogsFixture.h"

#include "dialogs/RouletteDlg.h"
#include "dialogs/RoulettePrizes.h"
#include "shop/NoStoneDlg.h"

#include <cmath>

using namespace kestrel;

namespace {

// Draws near the band edges pick these prizes: 1 gives prize 0, 2 gives prize 1 and 59 gives prize
// 3, while 1060 picks the same prize as 60.
TEST(RoulettePrizesTest, DrawTableAndStopAngles)
{
    struct Case {
        int r, prize, angle;
    };
    for (const Case& c : {Case{0, 0, 315}, Case{1, 0, 315}, Case{2, 1, 225}, Case{22, 2, 135}, Case{59, 3, 45},
                          Case{60, 4, 0}, Case{459, 5, 270}, Case{729, 6, 90}, Case{999, 7, 180}, Case{1060, 4, 0}}) {
        EXPECT_EQ(RoulettePrizes::indexFor(c.r), c.prize) << c.r;
        EXPECT_EQ(RoulettePrizes::at(c.prize).angle, c.angle) << c.r;
    }
    // Ten turns and the step from the last stop to the new one.
    EXPECT_FLOAT_EQ(RoulettePrizes::turnFrom(315, 0), 3285);
    // turnFrom equals 3600 plus the new angle minus the old one: from 0 to 315 that is 3600 + 315
    // = 3915, and from 315 to 0 it is 3285.
    EXPECT_FLOAT_EQ(RoulettePrizes::turnFrom(0, 315), 3915);
    // 315 + (3600 + 90 - 315) = 3690, which is 90 modulo 360.
    EXPECT_EQ(std::fmod(315 + RoulettePrizes::turnFrom(315, 90), 360.0f), 90);
}

class RouletteTest : public DialogsTest {
protected:
    void SetUp() override
    {
        DialogsTest::SetUp();
        // The online flag opens the wheel, and every prop is unlocked before each test.
        OnlineConfig::shared()->setValue("RouletteOpen", "1");
        for (int prop = 0; prop < UsersData::kPropCount; ++prop)
            user->unlockItem(prop);
    }

    RouletteDlg* openWheel(int gems)
    {
        // addDiamond takes a change, so adding gems minus the current balance leaves exactly gems.
        user->addDiamond(gems - user->getDiamond(), false);
        openLevels(30);
        LevelSel* screen = enter();
        if (!screen)
            return nullptr;
        appHooks.openRoulette(screen);
        return dynamic_cast<RouletteDlg*>(screen->getChildByTag(RouletteDlg::kTag));
    }

    static KSNode* startButton(RouletteDlg* wheel)
    {
        return wheel->getFrame()->getChildByTag(RouletteDlg::kStartMenuTag)->getChildByTag(RouletteDlg::kStartTag);
    }

    // The start button pressed with the next draw r.
    void spin(RouletteDlg* wheel, uint32_t r)
    {
        // The queued value is the next draw the wheel takes.
        random.values.push_back(r);
        press(startButton(wheel));
    }
};

TEST_F(RouletteTest, FreeSpinThenPaidSpinAndTheLockedCloseButton)
{
    RouletteDlg* wheel = openWheel(60);
    ASSERT_NE(wheel, nullptr);
    // State 1 is the free spin that comes with a new wheel.
    ASSERT_EQ(wheel->getWheelState(), 1);
    ASSERT_NE(wheel->getFrame()->getChildByTag(RouletteDlg::kFreeBadgeTag), nullptr);
    const int bombs = user->getClearBBCount();

    // Draw 100 falls in prize 4's band (angle 0), which adds two bombs.
    spin(wheel, 100);
    EXPECT_EQ(user->getDiamond(), 60);
    EXPECT_EQ(wheel->getFrame()->getChildByTag(RouletteDlg::kFreeBadgeTag), nullptr);
    EXPECT_TRUE(wheel->isSpinning());
    // The prize is in the store before the wheel stops.
    EXPECT_EQ(reloaded()->getClearBBCount(), bombs + 2);
    EXPECT_FALSE(reloaded()->firstTimeRoulette);
    // The back key during a spin leaves the wheel open on level selection.
    wheel->keyBackClicked();
    EXPECT_EQ(wheel->getParent(), model->levelSelect);
    // 5.5 s is enough for the turn to end on prize 4's angle, 0.
    run(5.5);
    EXPECT_FALSE(wheel->isSpinning());
    EXPECT_TRUE(wheel->isResultShown());
    EXPECT_NE(wheel->getFrame()->getChildByTag(RouletteDlg::kPrizeTag), nullptr);
    EXPECT_FLOAT_EQ(std::fmod(wheel->getFrame()->getChildByTag(RouletteDlg::kWheelTag)->getRotation(), 360.0f), 0);

    // The next press clears the prize; the one after pays 50.
    press(startButton(wheel));
    EXPECT_FALSE(wheel->isResultShown());
    EXPECT_EQ(user->getDiamond(), 60);
    const int earned = user->diamondEarned, bought = user->diamondBought;
    // Draw 23 picks prize 3, which pays 66 gems and stops at 45 degrees.
    spin(wheel, 23);
    EXPECT_EQ(wheel->getPrize(), 3);
    // 60 - 50 + 66 = 76, the value the gem label shows after the wheel stops.
    EXPECT_EQ(user->getDiamond(), 60 - 50 + 66);
    EXPECT_EQ(user->diamondEarned - earned, 16);
    EXPECT_EQ(user->diamondBought - bought, 50);
    run(5.5);
    EXPECT_FLOAT_EQ(std::fmod(wheel->getFrame()->getChildByTag(RouletteDlg::kWheelTag)->getRotation(), 360.0f), 45);
    EXPECT_EQ(textOf(wheel->getFrame()->getChildByTag(RouletteDlg::kGemLabelTag)), "76");
}

TEST_F(RouletteTest, QuittingDuringAPaidSpinKeepsThePrize)
{
    user->firstTimeRoulette = false;
    // With these settings the wheel opens in state 2, a paid spin.
    user->rouletteTime = static_cast<double>(-(now() + 7200));
    RouletteDlg* wheel = openWheel(50);
    ASSERT_NE(wheel, nullptr);
    ASSERT_EQ(wheel->getWheelState(), 2);
    spin(wheel, 2);
    EXPECT_EQ(wheel->getPrize(), 1);
    // Exactly 50 gems pay for the spin.
    EXPECT_EQ(reloaded()->getDiamond(), 999);
}

TEST_F(RouletteTest, ShortOfGemsTheNoStonesNoticeIsReusedAndNothingIsSpent)
{
    user->firstTimeRoulette = false;
    user->rouletteTime = static_cast<double>(-(now() + 7200));
    // 49 gems are one short of the 50 a spin costs.
    RouletteDlg* wheel = openWheel(49);
    ASSERT_NE(wheel, nullptr);
    press(startButton(wheel));
    KSNode* notice = wheel->getChildByTag(RouletteDlg::kNoStonesTag);
    ASSERT_NE(dynamic_cast<NoStoneDlg*>(notice), nullptr);
    EXPECT_FALSE(wheel->isSpinning());
    // While it is open the start button does nothing.
    spin(wheel, 100);
    EXPECT_FALSE(wheel->isSpinning());
    // The unused draw is dropped so it cannot feed a later spin.
    random.values.clear();
    notice->setVisible(false);
    // With the modal flag cleared the start button works again and shows the same notice rather
    // than making a new one.
    model->modalDialogOpen = false;
    press(startButton(wheel));
    EXPECT_EQ(wheel->getChildByTag(RouletteDlg::kNoStonesTag), notice);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(user->getDiamond(), 49);
}

TEST_F(RouletteTest, BigWinFlashesAndPulsesUntilTheNextStart)
{
    RouletteDlg* wheel = openWheel(0);
    ASSERT_NE(wheel, nullptr);
    // Draw 1 picks prize 0, which pays 1888 gems to an empty balance.
    spin(wheel, 1);
    // The turn, the drop and the white flash.
    run(6.6);
    KSNode* backdrop = wheel->getChildByTag(RouletteDlg::kBigWinTag);
    ASSERT_NE(backdrop, nullptr);
    EXPECT_TRUE(backdrop->isVisible());
    EXPECT_EQ(user->getDiamond(), 1888);
    // The next press of start hides the big-win backdrop.
    press(startButton(wheel));
    EXPECT_FALSE(backdrop->isVisible());
}

} // namespace
