// Level selection with the application's own hooks: the gems notices of the
// login and rating rewards, and the theme-award panel's player and share.
#include "LevelSelFixture.h"

#include "app/AppDelegate.h"
#include "app/AppLevelSelHooks.h"
#include "levels/MapConfig.h"
#include "menu/GetStoneDlg.h"
#include "model/MapLevel.h"
#include "platform/BridgeFunctions.h"

#include "base/KSArray.h"
#include "nodes/KSLabelTTF.h"
#include "platform/KSImage.h"
#include "sprites/KSSprite.h"
#include "sprites/KSSpriteFrame.h"

#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// The game's hooks for a player logged in as 1001.
class LoggedInHooks : public AppLevelSelHooks {
public:
    // Reports 0 as the login state and "1001" as the user id, the id whose picture and profile
    // files writeProfile creates.
    int loginState() override { return 0; }
    std::string userId() override { return "1001"; }
};

class LevelSelRewardsTest : public LevelSelTest {
protected:
    void SetUp() override
    {
        LevelSelTest::SetUp();
        startDirector();
        // The hooks are a fixture member, so the pointer handed to the shared slot lives as long
        // as the test.
        LevelSelHooks::setShared(&gameHooks);
        // Each share's kind is recorded in order; TearDown clears the receiver so the lambda
        // capturing this is never called after the fixture is gone.
        BridgeReceivers::shared().shareToWeibo = [this](int kind) { shares.push_back(kind); };
    }
    void TearDown() override
    {
        BridgeReceivers::shared().shareToWeibo = nullptr;
        LevelSelTest::TearDown();
    }

    // The gems notices on the screen, with their z-order.
    static std::vector<GetStoneDlg*> notices(LevelSel* screen)
    {
        // Only children that are GetStoneDlg are kept, in the screen's child order.
        std::vector<GetStoneDlg*> found;
        kestrel::KSObject* child = nullptr;
        KS_ARRAY_FOREACH(screen->getChildren(), child)
        if (auto* notice = dynamic_cast<GetStoneDlg*>(child))
            found.push_back(notice);
        return found;
    }
    static bool shows(GetStoneDlg* notice, const char* frame)
    {
        kestrel::KSSpriteFrame* expected =
            kestrel::KSSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame);
        // False when the frame is not in the cache or the notice has no picture, so a missing
        // frame never passes.
        return expected && notice->getPicture() && notice->getPicture()->isFrameDisplayed(expected);
    }
    // Every level of theme 1 won with a gold cup.
    void winThemeOne()
    {
        openLevels(30);
        // The theme comes from each level's record, so every map level is scanned; levels without
        // a record are skipped.
        for (int level = 1; level <= LevelSel::kLastMapLevel; ++level) {
            const MapLevel* record = model->mapConfig->level(level);
            if (record && record->theme == 1)
                user->levelData(level)->resultBits = (user->levelData(level)->resultBits & ~LevelData::kCupMask) | 3;
        }
        // The award must be earned before the panel tests can expect anything on it.
        ASSERT_NE(user->getThemeAward(1), 0);
    }
    // The player's picture and profile as the microblog centre stores them.
    void writeProfile(const std::string& profile)
    {
        // mkdir's result is ignored, so a folder left by an earlier step is not an error.
        mkdir(dataFile("head").c_str(), 0755);
        // 40×40 RGBA, all 255; the loop zeroes green and blue of each pixel, leaving opaque red.
        std::vector<unsigned char> pixels(40 * 40 * 4, 255);
        for (size_t i = 0; i < pixels.size(); i += 4)
            pixels[i + 1] = pixels[i + 2] = 0; // red
        kestrel::KSImage* image = new kestrel::KSImage();
        ASSERT_TRUE(image->initWithImageData(pixels.data(), static_cast<long>(pixels.size()),
                                             kestrel::kFmtRawData, 40, 40));
        ASSERT_TRUE(image->saveToFile(dataFile("head/1001.jpg").c_str()));
        image->release();
        // An empty profile writes no .dat file at all, the case the fallback test needs.
        if (!profile.empty())
            writeFile(dataFile("head/1001.dat"), profile);
    }

    LoggedInHooks gameHooks;
    std::vector<int> shares;
};

TEST_F(LevelSelRewardsTest, FirstLoginRewardOpensTheLoginNoticeOnce)
{
    openLevels(3);
    const int gems = user->getDiamond();
    LevelSel* screen = enter();
    ASSERT_NE(screen, nullptr);
    std::vector<GetStoneDlg*> shown = notices(screen);
    ASSERT_EQ(shown.size(), 1u);
    // The z-order tells which reward opened the notice.
    EXPECT_EQ(shown[0]->getZOrder(), AppLevelSelHooks::kLoginRewardZ);
    EXPECT_TRUE(shows(shown[0], "toweibo_getstone_weibo.png"));
    // Entering the screen alone credits the 200 gems.
    EXPECT_EQ(user->getDiamond(), gems + 200);
    // The notice keeps the map from taking taps; its OK button closes it.
    frame();
    // A tap on level 1's stage point while the notice is up must not choose a level.
    tap(104, 372);
    EXPECT_EQ(model->currentLevel, 0);
    shown[0]->onOk(nullptr);
    EXPECT_TRUE(notices(screen).empty());
    EXPECT_FALSE(model->modalFlag);
    // Entering again shows no notice, so the reward is not paid a second time.
    ASSERT_NE((screen = enter()), nullptr);
    EXPECT_TRUE(notices(screen).empty()) << "paid once";
}

TEST_F(LevelSelRewardsTest, RatingRewardOnReturnShowsTheRatingNoticeAndIsSaved)
{
    // A live delegate lets the test drive applicationDidBecomeActive; the shared hooks are set
    // again afterwards so the screen uses the test's hooks.
    auto app = std::make_unique<AppDelegate>(director->getOpenGLView());
    LevelSelHooks::setShared(&gameHooks);
    // With the login already rewarded, no login notice opens, leaving the rating notice as the
    // only one.
    user->hadLogin = true;
    openLevels(12);
    LevelSel* screen = enter();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(notices(screen).empty());
    const int gems = user->getDiamond();
    // The rating time is put exactly kRatingAwaySeconds in the past, so coming back counts as
    // having been away long enough.
    user->rated = static_cast<double>(now()) - AppDelegate::kRatingAwaySeconds;
    app->applicationDidBecomeActive();
    std::vector<GetStoneDlg*> shown = notices(screen);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->getZOrder(), AppLevelSelHooks::kRateRewardZ);
    EXPECT_TRUE(shows(shown[0], "toweibo_getstone_rate.png"));
    // After the restart the values come from the save, so both checks read what was written.
    restartProgram();
    EXPECT_EQ(user->getDiamond(), gems + 200) << "the gems reach the save";
    EXPECT_DOUBLE_EQ(user->rated, 2) << "settled in the save";
    // The delegate is destroyed here, before the fixture tears down.
    app.reset();
}

TEST_F(LevelSelRewardsTest, ThemeAwardPanelShowsThePlayerAndSharesAScreenshot)
{
    winThemeOne();
    user->hadLogin = true;
    // The name is longer than the 8-wide display limit, so the label must show the truncated form.
    writeProfile(R"({"name": "Xiaoming the Great"})");
    LevelSel* screen = enter();
    ASSERT_NE(screen, nullptr);
    screen->showThemeAwards();
    frame();
    kestrel::KSNode* panel = screen->getChildByTag(LevelSel::kThemeAwardTag);
    ASSERT_NE(panel, nullptr);
    kestrel::KSNode* picture = panel->getChildByTag(LevelSel::kAwardPicture);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getZOrder(), 4);
    auto* name = dynamic_cast<kestrel::KSLabelTTF*>(panel->getChildByTag(LevelSel::kAwardName));
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name->getString(), truncateToDisplayWidth("Xiaoming the Great", 8).c_str());
    shot("theme-award");
    // The picture (red) shows inside the avatar frame.
    const PixelProbe::Rgb face = pixel(240, 400);
    EXPECT_GT(face.r, 150);
    EXPECT_LT(face.g, 90);

    const kestrel::KSPoint share = panel->getChildByTag(LevelSel::kAwardShare)->getPosition();
    tap(share.x, share.y);
    // Exactly one share, of kind 2, reaches the bridge receiver.
    EXPECT_EQ(shares, std::vector<int>{2});
    std::ifstream shot(dataFile("game.jpg"), std::ios::binary);
    ASSERT_TRUE(shot.good()) << "game.jpg written before the share";
    kestrel::KSImage* saved = new kestrel::KSImage();
    EXPECT_TRUE(saved->initWithImageFile(dataFile("game.jpg").c_str(), kestrel::kFmtJpg));
    // The saved screenshot is the full 960-pixel width.
    EXPECT_EQ(saved->getWidth(), 960);
    saved->release();
}

TEST_F(LevelSelRewardsTest, ThemeAwardPanelFallsBackToTheIdOrNothing)
{
    winThemeOne();
    user->hadLogin = true;
    // No profile file, only the picture, so the id has to stand in for the name.
    writeProfile("");
    LevelSel* screen = enter();
    ASSERT_NE(screen, nullptr);
    screen->showThemeAwards();
    kestrel::KSNode* panel = screen->getChildByTag(LevelSel::kThemeAwardTag);
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->getChildByTag(LevelSel::kAwardPicture), nullptr);
    EXPECT_EQ(panel->getChildByTag(LevelSel::kAwardName), nullptr);
    bool idShown = false;
    kestrel::KSObject* child = nullptr;
    // Any label on the panel reading "1001" counts as the id being shown.
    KS_ARRAY_FOREACH(panel->getChildren(), child)
    if (auto* label = dynamic_cast<kestrel::KSLabelTTF*>(child))
        idShown = idShown || std::string(label->getString()) == "1001";
    EXPECT_TRUE(idShown) << "without a profile the id stands for the name";

    // Without a picture neither picture nor name.
    std::remove(dataFile("head/1001.jpg").c_str());
    // The profile is rewritten so that only the missing picture explains the empty panel.
    writeFile(dataFile("head/1001.dat"), R"({"name": "Xiaoming"})");
    ASSERT_NE((screen = enter()), nullptr);
    screen->showThemeAwards();
    panel = screen->getChildByTag(LevelSel::kThemeAwardTag);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getChildByTag(LevelSel::kAwardPicture), nullptr);
    EXPECT_EQ(panel->getChildByTag(LevelSel::kAwardName), nullptr);
}

} // namespace
