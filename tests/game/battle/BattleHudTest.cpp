/*
 * Checks the battle HUD. A plain test feeds timerDigits a table of seconds. A fixture on level 14
 * skips the opening countdown, finds the timer node in the bottom bar and drives the clock by
 * setting model->countdown and running seconds. Its helpers read the three digit labels and the
 * medal sprite. The tests cover the display, the medal frames, a single loss at zero, a boss bar
 * that never rises and a four-second music fade-in.
 */
#include "LiveBattleFixture.h"

#include "battle/BattleArt.h"
#include "nodes/KSLabelAtlas.h"
#include "sprites/KSSpriteFrame.h"

#include <filesystem>

using namespace kestrel;

namespace {

TEST(BattleTimerDigits, SecondsLeftAsThreeDigits)
{
    // Besides plain values the table has 1234, expected as 1, 2, 3, and -2, expected as all zeros.
    const struct {
        int seconds;
        int digits[3];
    } cases[] = {{60, {0, 6, 0}}, {5, {0, 0, 5}}, {99, {0, 9, 9}}, {150, {1, 5, 0}}, {1234, {1, 2, 3}}, {-2, {0, 0, 0}}};
    for (const auto& c : cases) {
        // Filled with -1 so that any digit the call leaves unwritten fails the check.
        int digits[3] = {-1, -1, -1};
        GameHUD::timerDigits(c.seconds, digits);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(digits[i], c.digits[i]) << c.seconds << " digit " << i;
    }
}

class TimedBattleTest : public LiveBattleTest {
protected:
    // Level 14 loops its monsters against a clock of 150 s.
    void SetUp() override
    {
        LiveBattleTest::SetUp();
        // When the base setup skipped the test, none of the level setup runs.
        if (IsSkipped())
            return;
        ASSERT_TRUE(openLevel(14));
        ASSERT_TRUE(model->loopPath);
        model->effectLayer->skipCountdown();
        frame();
        frame();
        timer = hud->bottomBar->getChildByTag(GameHUD::kTimerTag);
        ASSERT_NE(timer, nullptr);
    }

    // Joins the labels tagged 1 to 3 in order, giving text such as "149".
    std::string shown() const
    {
        std::string text;
        for (int i = 1; i <= 3; ++i)
            text += static_cast<KSLabelAtlas*>(timer->getChildByTag(i))->getString();
        return text;
    }

    // False when the art has no such frame; otherwise asks the sprite tagged 0 whether it shows
    // that frame.
    bool medalShows(const char* frameName) const
    {
        KSSpriteFrame* frame = BattleArt::frame(frameName);
        return frame && static_cast<KSSprite*>(timer->getChildByTag(0))->isFrameDisplayed(frame);
    }

    KSNode* timer = nullptr;
};

TEST_F(TimedBattleTest, TheClockCountsDownFlipsTheMedalAndLosesOnce)
{
    EXPECT_EQ(model->countdown, 150);
    // A little over one second, so one tick has surely passed: 150 becomes 149.
    runSeconds(1.02);
    EXPECT_EQ(shown(), "149");

    model->countdown = 10;
    runSeconds(1.0);
    EXPECT_EQ(shown(), "009");
    runSeconds(0.5);
    EXPECT_TRUE(medalShows("timer_silver.png"));
    model->countdown = 4;
    runSeconds(1.0);
    EXPECT_EQ(shown(), "003");
    runSeconds(0.5);
    EXPECT_TRUE(medalShows("timer_wood.png"));

    model->countdown = 0;
    runSeconds(1.0);
    EXPECT_EQ(model->battleLayer->gameOverState, TutorialLayer::kLost);
    EXPECT_FALSE(model->battleRunning);
    EXPECT_TRUE(model->modalFlag);
    EXPECT_EQ(std::count(sound.log.begin(), sound.log.end(), "effect Music/Items/Lose.mp3"), 1);
    // Accepts the image with or without a separator, since writablePath may or may not end in one.
    EXPECT_TRUE(std::filesystem::exists(model->writablePath.getCString() + std::string("game.jpg")) ||
                std::filesystem::exists(model->writablePath.getCString() + std::string("/game.jpg")));
    // The clock has stopped: no second loss.
    model->battleLayer->gameOverState = TutorialLayer::kRunning;
    runSeconds(2.0);
    EXPECT_EQ(model->battleLayer->gameOverState, TutorialLayer::kRunning);
}

TEST_F(TimedBattleTest, TheBossBarOnlyFalls)
{
    ASSERT_EQ(hud->toolbarKind, GameHUD::kBossToolbar);
    ASSERT_NE(hud->progressBar, nullptr);
    const float full = hud->progressBar->getTextureRect().size.width;
    ASSERT_GT(full, 0);
    const float left = hud->progressBar->getPositionX();
    // A ratio of 0.999 is expected to read back as exactly 1.0 at full width.
    hud->updateBossBar(0.999f);
    EXPECT_FLOAT_EQ(hud->getBossRatio(), 1.0f);
    EXPECT_FLOAT_EQ(hud->progressBar->getTextureRect().size.width, full);
    hud->updateBossBar(0.5f);
    EXPECT_FLOAT_EQ(hud->getBossRatio(), 0.5f);
    EXPECT_FLOAT_EQ(hud->progressBar->getTextureRect().size.width, full * 0.5f);
    EXPECT_FLOAT_EQ(hud->progressBar->getPositionX(), left) << "it shrinks towards its left end";
    // 0.7 after 0.5 would raise the bar, so ratio and width are expected to stay at half.
    hud->updateBossBar(0.7f);
    EXPECT_FLOAT_EQ(hud->getBossRatio(), 0.5f);
    EXPECT_FLOAT_EQ(hud->progressBar->getTextureRect().size.width, full * 0.5f);
}

TEST_F(TimedBattleTest, MusicFadesInOverFourSeconds)
{
    sound.playing = false;
    hud->startBattleMusic();
    EXPECT_EQ(std::count(sound.log.begin(), sound.log.end(), "music Music/Items/Boss.mp3 loop"), 1);
    // At 3.8 s the volume is still below 1; 0.4 s later it is full.
    runSeconds(3.8);
    EXPECT_LT(model->musicVolume, 1.0f);
    runSeconds(0.4);
    EXPECT_FLOAT_EQ(model->musicVolume, 1.0f);
}

} // namespace
