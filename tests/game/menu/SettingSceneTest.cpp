/*
 * Tests the settings screen. Each switch toggles and is saved at once, music stops and restarts,
 * and reset asks for confirmation and then clears progress and the cloud flag. Turning the
 * game-center switch off dims and disables its buttons, and the two data buttons keep separate hit
 * areas. It also covers the account row and its files, the one-time login reward, and the
 * earlier-game page. showSettings starts the screens and takes the running scene's first child as
 * the SettingScene. figure reads an atlas label's text from page 2, or returns an empty string
 * when the tag is not a label.
 */
#include "MenuFixture.h"

#include "menu/SettingScene.h"

#include "nodes/KSLabelAtlas.h"
#include "nodes/KSLayer.h"
#include "nodes/KSMenuItemSprite.h"

#include <sys/stat.h>

using namespace kestrel;

namespace {

class SettingSceneTest : public MenuTest {
protected:
    SettingScene* showSettings()
    {
        startScreens();
        show(SettingScene::scene());
        return dynamic_cast<SettingScene*>(director->getRunningScene()->getChildren()->objectAtIndex(0));
    }
    static std::string figure(SettingScene* screen, int tag)
    {
        auto* label = dynamic_cast<KSLabelAtlas*>(screen->page(2)->getChildByTag(tag));
        return label ? label->getString() : "";
    }
};

// Every switch shows its new state and reaches the store at once.
TEST_F(SettingSceneTest, SwitchesArePersistedAcrossAReload)
{
    SettingScene* screen = showSettings();
    ASSERT_NE(screen, nullptr);
    struct Case {
        const char* script;
        int tag;
        // A pointer to a bool member of UsersData lets one loop check each flag on both the live
        // and the reloaded user.
        bool UsersData::*flag;
    };
    const Case cases[] = {
        {"tap 356 434\n", SettingScene::kSoundTag, &UsersData::soundFX},
        {"tap 356 282\n", SettingScene::kMusicTag, &UsersData::bgMusic},
        {"tap 478 569\ntap 288 328\n", SettingScene::kGameCenterTag, &UsersData::gameCenterOn},
        {"tap 288 470\n", SettingScene::kCloudTag, &UsersData::iCloudOpen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const bool before = user()->*c.flag;
        EXPECT_EQ(screen->toggleShowsOn(c.tag), before);
        play(c.script);
        EXPECT_EQ(user()->*c.flag, !before);
        EXPECT_EQ(screen->toggleShowsOn(c.tag), !before);
        // Reading from a reloaded store shows the change was saved at once, not only held in
        // memory.
        EXPECT_EQ(reloadedUser()->*c.flag, !before);
    }
}

TEST_F(SettingSceneTest, MusicStopsAtOnceAndComesBack)
{
    showSettings();
    sound.music.clear();
    // The first tap stops music immediately, and the second plays only BGMusic again.
    play("tap 356 282\n");
    EXPECT_FALSE(sound.playing);
    play("tap 356 282\n");
    ASSERT_EQ(sound.music.size(), 1u);
    EXPECT_EQ(sound.music[0], "Music/Main/BGMusic.mp3");
}

TEST_F(SettingSceneTest, ResetAfterConfirmationClearsProgressAndTheCloudCopy)
{
    SettingScene* screen = showSettings();
    // Level 30 and the cloud flag give the reset something to clear.
    user()->setOpenedLevel(30, true);
    user()->iCloudOpen = true;
    play("tap 295 138\n");
    KSNode* confirm = screen->confirmation(SettingScene::kResetConfirm);
    ASSERT_NE(confirm, nullptr);
    EXPECT_TRUE(confirm->isVisible());
    // While it is open, the tabs and the switches are dead.
    const bool sound = user()->soundFX;
    // With the confirmation up, a tab tap and a sound-switch tap do nothing: page 1 stays visible
    // and soundFX is unchanged.
    play("tap 478 569\ntap 356 434\n");
    EXPECT_TRUE(screen->page(1)->isVisible());
    EXPECT_EQ(user()->soundFX, sound);
    // Cancel, then confirm.
    play("tap 618 216\n");
    EXPECT_FALSE(confirm->isVisible());
    EXPECT_EQ(user()->getOpenedLevel(), 30);
    play("tap 295 138\ntap 346 216\n");
    EXPECT_FALSE(confirm->isVisible());
    EXPECT_FALSE(model->modalFlag);
    EXPECT_FALSE(screen->toggleShowsOn(SettingScene::kCloudTag));
    // After reset the cup label shows 0/65, and the stored opened level is back to 1.
    EXPECT_EQ(figure(screen, SettingScene::kCupsLabelTag), "0/65");
    UsersData* stored = reloadedUser();
    EXPECT_EQ(stored->getOpenedLevel(), 1);
    EXPECT_FALSE(stored->iCloudOpen);
    EXPECT_EQ(services.calls.back(), "event 3 3");
}

TEST_F(SettingSceneTest, GameCenterOffDimsAndDisablesItsButtons)
{
    SettingScene* screen = showSettings();
    play("tap 478 569\n");
    KSMenuItemSprite* board = screen->button(SettingScene::kLeaderboardTag);
    ASSERT_NE(board, nullptr);
    // 255 is full opacity and 122 is the dimmed look.
    EXPECT_EQ(board->getOpacity(), 255);
    play("tap 244 233\n");
    EXPECT_EQ(services.calls.back(), "leaderboard");
    // (288, 328) turns the game-center switch off, after which a leaderboard tap makes no call.
    play("tap 288 328\n");
    EXPECT_EQ(board->getOpacity(), 122);
    EXPECT_FALSE(board->isEnabled());
    EXPECT_FALSE(screen->button(SettingScene::kAchievementsTag)->isEnabled());
    services.calls.clear();
    play("tap 244 233\n");
    EXPECT_TRUE(services.calls.empty());
}

// The two data buttons stand 92 apart: each takes only its own taps, to the
// edge of its picture.
TEST_F(SettingSceneTest, LeaderboardAndAchievementsHaveTheirOwnHitBands)
{
    SettingScene* screen = showSettings();
    play("tap 478 569\n");
    KSMenuItemSprite* board = screen->button(SettingScene::kLeaderboardTag);
    KSMenuItemSprite* achievements = screen->button(SettingScene::kAchievementsTag);
    ASSERT_TRUE(board && achievements);
    const KSRect upper = board->rect();
    const KSRect lower = achievements->rect();
    // The lower button's top lies below the upper one's bottom, so a tap one point inside each
    // edge reaches only that button.
    EXPECT_LT(lower.getMaxY(), upper.getMinY()) << "the buttons' pictures overlap";
    play("tap 244 " + std::to_string(lower.getMaxY() - 1) + "\n");
    ASSERT_FALSE(services.calls.empty());
    EXPECT_EQ(services.calls.back(), "achievements");
    play("tap 244 " + std::to_string(upper.getMinY() + 1) + "\n");
    EXPECT_EQ(services.calls.back(), "leaderboard");
}

TEST_F(SettingSceneTest, AccountRowShowsTheLoginAndGuardsItsFiles)
{
    account.loggedIn = true;
    account.uid = "12345";
    // The profile file is named by the numeric uid, and the row reads the name from it.
    mkdir(dataFile("head").c_str(), 0755);
    writeFile(dataFile("head/12345.dat"), R"({"name": "帕维尔的好朋友们大家好"})");
    SettingScene* screen = showSettings();
    KSLayer* page = screen->page(1);
    for (int tag : {9000, 9001, 9002, 9003})
        EXPECT_NE(page->getChildByTag(tag), nullptr) << tag;
    EXPECT_EQ(page->getChildByTag(9004), nullptr);
    EXPECT_EQ(page->getChildByTag(SettingScene::kHintTag), nullptr);
    EXPECT_FALSE(screen->button(SettingScene::kConnectTag)->isVisible());

    // A user id that is not all digits never names a file.
    account.uid = "../../settings";
    screen->refreshAccountRow();
    EXPECT_NE(page->getChildByTag(9004), nullptr);
    EXPECT_EQ(page->getChildByTag(9003), nullptr);

    // Logging out goes through the confirmation: one logout, Connect shown again, and 9005 added.
    play("tap 668 282\ntap 346 216\n");
    EXPECT_EQ(account.logouts, 1);
    EXPECT_TRUE(screen->button(SettingScene::kConnectTag)->isVisible());
    EXPECT_NE(page->getChildByTag(9005), nullptr);
}

TEST_F(SettingSceneTest, LoginFromThisScreenPaysTheFreeGemsOnce)
{
    SettingScene* screen = showSettings();
    KSLayer* page = screen->page(1);
    ASSERT_NE(page->getChildByTag(SettingScene::kHintTag), nullptr);
    const int gems = user()->getDiamond();
    // The tap only asks the services to log in; the account is then switched to logged-in by hand.
    play("tap 668 282\n");
    EXPECT_EQ(services.calls.back(), "login");
    account.loggedIn = true;
    account.uid = "777";
    // Refreshing twice pays 200 gems once and opens one dialog.
    screen->refreshAccountRow();
    screen->refreshAccountRow();
    EXPECT_EQ(user()->getDiamond(), gems + 200);
    EXPECT_TRUE(reloadedUser()->hadLogin);
    EXPECT_EQ(page->getChildByTag(SettingScene::kHintTag), nullptr);
    EXPECT_EQ(CommonDlg::openDialogCount(), 1);
}

} // namespace

namespace {

TEST_F(SettingSceneTest, EarlierGameButtonOpensItsPageOnlyWithAContentServer)
{
    SettingScene* screen = showSettings();
    ASSERT_NE(screen, nullptr);
    KSNode* classic = KSNode::create();
    classic->setTag(SettingScene::kClassicTag);
    // A bare node carrying kClassicTag stands in for the button.
    screen->onButton(classic);
    EXPECT_EQ(bridge.opened, std::vector<std::string>{"https://content.example/ios/classic.html"});
    const size_t sounds = sound.effects.size();
    // With the server cleared, the same button neither opens a page nor plays a sound.
    KSSettings::shared()->loadText(R"({"contentServer": ""})");
    screen->onButton(classic);
    EXPECT_EQ(bridge.opened.size(), 1u);
    EXPECT_EQ(sound.effects.size(), sounds) << "not even a click";
}

} // namespace
