/*
 * Drives the level-selection toolbar with a running director: the life-star countdown against
 * saved times across restarts, the five-star state with the unlimited-lives sale, the wheel from
 * level 25, the rating prompt's rule and its close and follow paths, the once-a-run login offer
 * with the first login reward, and the modal flag blocking toolbar taps. Tests move the clock with
 * advance, reload everything from the save with restartProgram, enter the screen again and read
 * its labels, tagged children, the user record and what the hooks recorded.
 */
#include "LevelSelFixture.h"

#include "nodes/KSLabelAtlas.h"
#include "nodes/KSMenuItemSprite.h"
#include "sprites/KSSprite.h"

#include <string>

namespace {

class LevelSelToolbarTest : public LevelSelTest {
protected:
    void SetUp() override
    {
        LevelSelTest::SetUp();
        startDirector();
    }

    // The countdown as "MM:SS", joined from the two labels; both labels must exist.
    static std::string countdown(LevelSel* screen)
    {
        return std::string(screen->getStarMinutesLabel()->getString()) + ":" +
               screen->getStarSecondsLabel()->getString();
    }
};

TEST_F(LevelSelToolbarTest, StarCountdownRunsOnSavedTimesAcrossARestart)
{
    openLevels(3);
    user->useLifeStar(); // 4 stars, the fifth in 3 minutes
    user->save();
    // Sixty seconds pass while the program is closed, so after the restart the three-minute wait
    // reads 02:00.
    advance(60);
    restartProgram();

    LevelSel* screen = enter();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getLifeStars(), 4);
    ASSERT_NE(screen->getStarMinutesLabel(), nullptr);
    EXPECT_EQ(countdown(screen), "02:00");
    EXPECT_TRUE(screen->getLivesButton()->isVisible());
    // One second of frames in one-second steps takes it to 01:59.
    run(1.0, 1.0);
    EXPECT_EQ(countdown(screen), "01:59");

    // Leaving and coming back (another restart) keeps counting from the save.
    advance(59);
    // 180 − 60 − 1 − 59 leaves 60 seconds, so the new screen must read 01:00.
    restartProgram();
    screen = enter();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(countdown(screen), "01:00");
    // The countdown reaches 00:00 one second before the star arrives, which is why the arrival
    // hook is checked only after the next second.
    run(59.0, 1.0);
    EXPECT_EQ(countdown(screen), "00:01");
    run(1.0, 1.0);
    EXPECT_EQ(countdown(screen), "00:00");
    EXPECT_FALSE(hooks.saw("star arrived 5"));
    const float buttonY = screen->getLivesButton()->getPosition().y;
    run(1.0, 1.0);
    EXPECT_EQ(screen->getLifeStars(), 5);
    EXPECT_TRUE(hooks.saw("star arrived 5")) << "an open life-star dialog hears of it";
    run(1.2, 0.05);
    // The lives button ends 300 higher once its slide finishes.
    EXPECT_FLOAT_EQ(screen->getLivesButton()->getPosition().y, buttonY + 300) << "the countdown tag slides away";
    EXPECT_EQ(countdown(screen), "00:00") << "the countdown stopped";
}

TEST_F(LevelSelToolbarTest, FiveStarsHideTheCountdownAndTheToolbarOffersUnlimitedLives)
{
    openLevels(3);
    // The unlimited-lives sale starts now and runs 15 minutes.
    user->lifeForeverPCutTime = static_cast<double>(now() - 1);
    LevelSel* screen = enter();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getLifeStars(), 5);
    EXPECT_FALSE(screen->getLivesButton()->isVisible());
    EXPECT_EQ(screen->getSaleState(), 1);
    kestrel::KSNode* badge = screen->getRightToolbar()->getChildByTag(LevelSel::kSaleBadgeTag);
    ASSERT_NE(badge, nullptr);
    EXPECT_TRUE(badge->isVisible());
    // A tap on the right toolbar must ask for lives with kind 2 while the sale runs.
    tap(900, 600);
    EXPECT_TRUE(hooks.saw("liferequest 2"));
}

TEST_F(LevelSelToolbarTest, WheelAppearsFromLevel25AndIsNotAdvancedBefore)
{
    // A wheel time of 0 makes the wheel due at once, so an untouched value proves its clock was
    // not read.
    user->rouletteTime = 0; // due now
    openLevels(24);
    LevelSel* screen = enter();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getChildByTag(LevelSel::kWheelMenuTag), nullptr);
    EXPECT_EQ(user->rouletteTime, 0) << "the wheel's clock is not read below 25";

    openLevels(25);
    screen = enter();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getWheelState(), 1);
    EXPECT_NE(screen->getChildByTag(LevelSel::kWheelMenuTag), nullptr);
    EXPECT_NE(screen->getChildByTag(LevelSel::kWheelDiscTag), nullptr);
}

TEST_F(LevelSelToolbarTest, RatingPromptRule)
{
    // A stored real time (kStart) stands for a rating made in the past.
    const double left = static_cast<double>(kStart);
    const struct {
        double rated;
        int opened;
        bool prompt;
    } cases[] = {
        {0, 9, false},  {0, 10, true},  {0, 19, true},     {0, 20, true},     {1, 10, false},
        {1, 19, false}, {1, 20, true},  {2, 20, false},    {left, 20, false}, {left, 10, false},
    };
    // From the table: with rated 0 the prompt is due from 10 opened levels, with 1 only from 20,
    // and with 2 or a stored time never.
    for (const auto& c : cases)
        EXPECT_EQ(LevelSel::ratePromptDue(c.rated, c.opened), c.prompt) << c.rated << " at " << c.opened;
}

TEST_F(LevelSelToolbarTest, RatingPromptClosedOrFollowed)
{
    openLevels(12);
    user->rated = 0;
    // An interstitial is due, yet the prompt's entry must show no map ad.
    model->interstitialDue = true;
    LevelSel* screen = enter();
    ASSERT_NE(screen, nullptr);
    kestrel::KSNode* prompt = screen->getChildByTag(LevelSel::kRatePromptTag);
    ASSERT_NE(prompt, nullptr);
    EXPECT_TRUE(prompt->isVisible());
    EXPECT_TRUE(model->modalFlag);
    EXPECT_EQ(bridge.adsAt(PlatformBridge::kAdMap), 0) << "no map ad on the prompt's entry";
    // The map takes no taps under the prompt.
    tap(104, 375);
    EXPECT_EQ(model->currentLevel, 0);

    // A bare node tagged kClose stands in for the close button, since onToolbarButton is called
    // with it directly.
    kestrel::KSNode* close = kestrel::KSNode::create();
    close->setTag(LevelSel::kClose);
    screen->onToolbarButton(close);
    EXPECT_FALSE(prompt->isVisible());
    EXPECT_FALSE(model->modalFlag);
    // Closing stores 1, which by the rule asks again only at 20 levels.
    EXPECT_EQ(user->rated, 1);
    restartProgram();
    EXPECT_EQ(user->rated, 1) << "saved";

    // With 20 levels open and rated 1 the prompt comes back for the follow path.
    openLevels(20);
    user->rated = 1;
    screen = enter();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->getChildByTag(LevelSel::kRatePromptTag));
    screen->onRateChoice(true);
    // Following the prompt stores the current time and opens one store address.
    EXPECT_NEAR(user->rated, static_cast<double>(now()), 1.0) << "the time of leaving for the store";
    ASSERT_EQ(bridge.urls.size(), 1u);
}

TEST_F(LevelSelToolbarTest, WithoutARatingPageNoPromptAndTheContentServerGivesOne)
{
    openLevels(12);
    user->rated = 0;
    // With an empty rating page and no content server there is no address to open, so no prompt is
    // shown.
    kestrel::KSSettings::shared()->loadText(R"({"ratePage": "", "contentServer": ""})");
    LevelSel* screen = enter();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getChildByTag(LevelSel::kRatePromptTag), nullptr);
    EXPECT_FALSE(model->modalFlag);
    // The rating value stays 0, so the player is asked once a page exists.
    EXPECT_EQ(user->rated, 0) << "asked again once there is a page";

    kestrel::KSSettings::shared()->loadText(R"({"contentServer": "http://127.0.0.1:8090/content/"})");
    // The rating page is the content server's address with "rate.html" appended.
    EXPECT_EQ(hooks.ratePageAddress(), "http://127.0.0.1:8090/content/rate.html");
    ASSERT_NE((screen = enter()), nullptr);
    EXPECT_NE(screen->getChildByTag(LevelSel::kRatePromptTag), nullptr);
}

TEST_F(LevelSelToolbarTest, LoginOfferOnceARunAndTheFirstLoginReward)
{
    openLevels(3);
    // runsTick and the due interstitial together are what this test sets for the login offer to
    // show.
    user->runsTick = 20;
    model->interstitialDue = true;
    ASSERT_NE(enter(), nullptr);
    EXPECT_EQ(hooks.count("login"), 1);
    model->interstitialDue = true;
    ASSERT_NE(enter(), nullptr);
    // A second entry in the same run must not offer login again.
    EXPECT_EQ(hooks.count("login"), 1) << "once a run";

    hooks.loggedIn = true;
    const int gems = user->getDiamond();
    ASSERT_NE(enter(), nullptr);
    // Once logged in, entering pays 200 gems a single time and reports "getstones 1".
    EXPECT_EQ(user->getDiamond(), gems + 200);
    EXPECT_TRUE(hooks.saw("getstones 1"));
    ASSERT_NE(enter(), nullptr);
    EXPECT_EQ(user->getDiamond(), gems + 200) << "paid once";
    restartProgram();
    EXPECT_TRUE(user->hadLogin);
    EXPECT_EQ(user->getDiamond(), gems + 200);
}

TEST_F(LevelSelToolbarTest, ToolbarButtonsRefuseTouchesUnderTheModalFlag)
{
    openLevels(3);
    LevelSel* screen = enter();
    ASSERT_NE(screen, nullptr);
    model->modalFlag = true;
    // The shop button's point, written as screen height minus the toolbar offset plus a point
    // inside it; under the modal flag the tap must reach no hook.
    tap(162, 640 - 110 + 54);
    EXPECT_FALSE(hooks.saw("shop 0"));
    model->modalFlag = false;
    tap(162, 640 - 110 + 54);
    EXPECT_TRUE(hooks.saw("shop 0"));
    tap(262, 640 - 110 + 54);
    EXPECT_TRUE(hooks.saw("ranking 0"));
}

} // namespace
