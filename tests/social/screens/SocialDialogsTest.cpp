/*
 * Tests the microblog dialogs over level selection and settings. They cover the ranking dialog's
 * choice of card or list, its paging, rank labels, name cutting and buttons, the login dialog's
 * layout and buttons, and which observer slots the centre holds while a login started from a
 * screen is in flight. The fixture swaps the shared bridge receivers for counters of login and
 * share calls, and restores them in TearDown. Looping tests call TearDown and SetUp between cases
 * so each case starts fresh.
 */
#include "SocialScreenTest.h"

#include "app/AppMenuServices.h"
#include "app/AppSocial.h"
#include "menu/SettingScene.h"
#include "weibo/FriendHonorDlg.h"
#include "weibo/LoginDlg.h"

#include "platform/BridgeFunctions.h"
#include "screens/Loading.h"

#include "nodes/KSLayer.h"
#include "nodes/KSMenu.h"
#include "nodes/KSMenuItemSprite.h"
#include "nodes/KSLabelAtlas.h"
#include "nodes/KSLabelTTF.h"
#include "sprites/KSSprite.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace kestrel;

namespace {

class SocialDialogsTest : public SocialScreenTest {
protected:
    void SetUp() override
    {
        SocialScreenTest::SetUp();
        BridgeReceivers& receivers = BridgeReceivers::shared();
        // The whole receiver set is saved by value; restoring it in TearDown keeps these lambdas,
        // which capture this, from outliving the fixture.
        m_saved = receivers;
        receivers.loginWeibo = [this] { ++logins; };
        receivers.shareToWeibo = [this](int kind) { shares.push_back(kind); };
    }
    void TearDown() override
    {
        BridgeReceivers::shared() = m_saved;
        SocialScreenTest::TearDown();
    }

    // Level selection with the ranking dialog of a mode over it.
    FriendHonorDlg* openRanking(int mode, int level = 5)
    {
        startDirector();
        // user->hadLogin is set right after startDirector, before the screen is entered.
        user->hadLogin = hadLogin;
        openLevels(20);
        screen = enter();
        if (!screen)
            return nullptr;
        // The current level is set before the dialog is made and shown, so friends() entries at
        // level 5 are the ones it ranks.
        model->setCurrentLevel(level);
        FriendHonorDlg* dialog = FriendHonorDlg::create();
        screen->addChild(dialog, FriendHonorDlg::kDialogZ);
        dialog->setMode(mode);
        // One frame lays out the dialog before the checks.
        frame();
        return dialog;
    }
    // A logged-in centre with count friends at level 5, ranked by index.
    void friends(int count, const std::string& longName = "")
    {
        std::string map = "[";
        // Friend i gets gold 1000 - i, so index 0 ranks first; e.g. count 3 gives 1000, 999, 998.
        for (int i = 0; i < count; ++i)
            map += std::string(i ? "," : "") + R"({"uid":")" + std::to_string(3000 + i) + R"(","pos":5,"gold":)" +
                   std::to_string(1000 - i) + R"(,"silver":1,"dateline":1})";
        loggedInCentre(map + "]");
        // 3000 is the top-ranked friend, so the long name shows in the first row.
        if (!longName.empty())
            writeProfile("3000", longName);
    }
    static KSMenuItemSprite* item(KSNode* layer, int tag)
    {
        // Returns null when the layer, the menu or the item is missing.
        KSNode* menu = layer ? layer->getChildByTag(FriendHonorDlg::kMenuTag) : nullptr;
        return menu ? dynamic_cast<KSMenuItemSprite*>(menu->getChildByTag(tag)) : nullptr;
    }
    // Presses go through onButton with the list layer's item, as a tap would.
    static void press(FriendHonorDlg* dialog, int tag) { dialog->onButton(item(dialog->getListLayer(), tag)); }
    static KSNode* rankLabel(FriendHonorDlg* dialog, int row)
    {
        // The path goes list layer, box kBoxTagBase+row, badge kBadgeTagBase+row, rank label.
        KSNode* box = dialog->getListLayer()->getChildByTag(FriendHonorDlg::kBoxTagBase + row);
        KSNode* badge = box ? box->getChildByTag(FriendHonorDlg::kBadgeTagBase + row) : nullptr;
        return badge ? badge->getChildByTag(FriendHonorDlg::kRankTag) : nullptr;
    }

    LevelSel* screen = nullptr;
    bool hadLogin = false;
    int logins = 0;
    std::vector<int> shares;

private:
    BridgeReceivers m_saved;
};

TEST_F(SocialDialogsTest, RankingShowsACardOrAListByEntries)
{
    // The last three flags give what the case expects: a list rather than a card, a connect
    // button, and a hint.
    const struct {
        int friendsAt5;
        bool loggedIn;
        int mode;
        bool hadLogin;
        bool list;
        bool connect;
        bool hint;
    } cases[] = {
        {0, false, 0, false, false, true, true},  // only the player, not logged in
        {0, false, 0, true, false, true, false},  // hint only before the first reward
        {0, true, 1, false, false, false, false}, // no friend here: the player's own card
        {1, true, 1, false, false, false, false}, // the only friend's card
        {3, true, 0, false, true, false, false},  // everyone and the player
        {2, true, 1, false, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.friendsAt5) + " friends, mode " + std::to_string(c.mode));
        if (c.loggedIn)
            friends(c.friendsAt5);
        else
            WeiboCenter::setShared(centre = new WeiboCenter(writable()));
        hadLogin = c.hadLogin;
        FriendHonorDlg* dialog = openRanking(c.mode);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->getListLayer() != nullptr, c.list);
        EXPECT_EQ(dialog->getCardLayer() != nullptr, !c.list);
        if (!c.list) {
            EXPECT_EQ(item(dialog->getCardLayer(), FriendHonorDlg::kConnect) != nullptr, c.connect);
            EXPECT_EQ(dialog->getCardLayer()->getChildByTag(FriendHonorDlg::kHintTag) != nullptr, c.hint);
        }
        // The level label shows only in mode 1.
        EXPECT_EQ(dialog->getFrame()->getChildByTag(FriendHonorDlg::kLevelTag)->isVisible(), c.mode == 1);
        if (c.mode == 0 && c.list)
            shot("ranking-list");
        if (c.mode == 0 && !c.loggedIn && !c.hadLogin)
            shot("ranking-card");
        // Resets the fixture so the next case starts with no screen or centre.
        TearDown();
        SetUp();
    }
}

TEST_F(SocialDialogsTest, RankingPages)
{
    // Pages move by four and stop at count - 4. For example, 9 entries go 0, then 4, then 5; 12
    // entries go 4, 8, back to 4 and 0. Up is disabled at 0 and Down at the last start.
    const struct {
        int count;
        std::vector<int> presses; // 1 down, 0 up
        std::vector<int> starts;
        bool upEnabled, downEnabled;
    } cases[] = {
        {5, {1}, {1}, true, false},
        {5, {1, 0}, {1, 0}, false, true},
        {8, {1}, {4}, true, false},
        {9, {1, 1}, {4, 5}, true, false},
        {12, {1, 1, 0, 0}, {4, 8, 4, 0}, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        // The player adds the last entry.
        friends(c.count - 1); // and the player
        FriendHonorDlg* dialog = openRanking(0);
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(dialog->getListLayer(), nullptr);
        // Every case has more than four entries, so a fresh dialog has Up off and Down on.
        EXPECT_FALSE(item(dialog->getListLayer(), FriendHonorDlg::kUp)->isEnabled());
        EXPECT_TRUE(item(dialog->getListLayer(), FriendHonorDlg::kDown)->isEnabled());
        for (size_t i = 0; i < c.presses.size(); ++i) {
            press(dialog, c.presses[i] ? FriendHonorDlg::kDown : FriendHonorDlg::kUp);
            EXPECT_EQ(dialog->getPageStart(), c.starts[i]);
        }
        EXPECT_EQ(item(dialog->getListLayer(), FriendHonorDlg::kUp)->isEnabled(), c.upEnabled);
        EXPECT_EQ(item(dialog->getListLayer(), FriendHonorDlg::kDown)->isEnabled(), c.downEnabled);
        // The first row shows the entry at the page start (the player ranks last: gold 0).
        auto* gold = dynamic_cast<KSLabelAtlas*>(dialog->getListLayer()
                                                     ->getChildByTag(FriendHonorDlg::kBoxTagBase)
                                                     ->getChildByTag(FriendHonorDlg::kGoldTagBase));
        ASSERT_NE(gold, nullptr);
        // The row's gold label must match the entry at the page start.
        EXPECT_EQ(gold->getString(), std::to_string(dialog->getEntries()[dialog->getPageStart()].gold));
        TearDown();
        SetUp();
    }
}

TEST_F(SocialDialogsTest, RankLabelsUpToNinetyNine)
{
    // 104 entries reach past rank 99, which a page start of 100 shows.
    friends(103); // with the player: 104 entries
    FriendHonorDlg* dialog = openRanking(0);
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(rankLabel(dialog, 0)->isVisible()); // first place: the badge alone
    EXPECT_TRUE(rankLabel(dialog, 1)->isVisible());
    const struct {
        int start, row;
        bool visible;
        bool wide;
    } ranks[] = {{8, 0, true, false}, {8, 1, true, true}, {96, 2, true, true}, {96, 3, false, true}, {100, 0, false, true}};
    int start = 0;
    for (const auto& r : ranks) {
        // Down is pressed until the page start reaches the case's start; with 104 entries the last
        // start is 100.
        while (start < r.start) {
            press(dialog, FriendHonorDlg::kDown);
            start = dialog->getPageStart();
        }
        SCOPED_TRACE(r.start + r.row);
        KSNode* label = rankLabel(dialog, r.row);
        const KSSize badge = label->getParent()->getContentSize();
        EXPECT_EQ(label->isVisible(), r.visible);
        EXPECT_FLOAT_EQ(label->getPositionX(), r.wide ? badge.width / 2 - 10 : badge.width / 2.2f);
        if (r.visible) {
            EXPECT_EQ(static_cast<KSLabelAtlas*>(label)->getString(), std::to_string(r.start + r.row + 1));
        }
    }
}

TEST_F(SocialDialogsTest, LongNamesAreCutOnTheFirstPageOnly)
{
    friends(5, "一二三四五六七八");
    FriendHonorDlg* dialog = openRanking(0);
    ASSERT_NE(dialog, nullptr);
    auto name = [&] {
        KSNode* box = dialog->getListLayer()->getChildByTag(FriendHonorDlg::kBoxTagBase);
        return std::string(static_cast<KSLabelTTF*>(box->getChildByTag(FriendHonorDlg::kNameTagBase))->getString());
    };
    // The first build cuts the name to four characters and "..."; after paging away and back it
    // shows in full.
    EXPECT_EQ(name(), "一二三四...");
    press(dialog, FriendHonorDlg::kDown);
    press(dialog, FriendHonorDlg::kUp);
    EXPECT_EQ(name(), "一二三四五六七八");
}

TEST_F(SocialDialogsTest, ConnectStartsTheLoginAndShareSendsTheScreen)
{
    WeiboCenter::setShared(centre = new WeiboCenter(writable()));
    FriendHonorDlg* dialog = openRanking(0);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(model->modalFlag);
    // Retained so the dialog stays alive after the connect press removes it, and its parent can be
    // checked.
    dialog->retain();
    dialog->onButton(item(dialog->getCardLayer(), FriendHonorDlg::kConnect));
    EXPECT_EQ(logins, 1);
    EXPECT_FALSE(model->modalFlag);
    EXPECT_EQ(dialog->getParent(), nullptr);
    dialog->release();
    // The connect press leaves the centre waiting with a level-select observer.
    EXPECT_TRUE(centre->hasLevelSelObserver());

    friends(4);
    FriendHonorDlg* list = FriendHonorDlg::create();
    screen->addChild(list, FriendHonorDlg::kDialogZ);
    list->setMode(0);
    frame();
    // The old picture is removed first, so its existence afterwards shows the share wrote a new
    // one.
    std::filesystem::remove(writable() + "game.jpg");
    press(list, FriendHonorDlg::kShare);
    // The share receiver is expected to get kind 1.
    EXPECT_EQ(shares, std::vector<int>{1});
    EXPECT_TRUE(std::filesystem::exists(writable() + "game.jpg"));
}

TEST_F(SocialDialogsTest, LoginDialogButtons)
{
    WeiboCenter::setShared(centre = new WeiboCenter(writable()));
    startDirector();
    openLevels(20);
    screen = enter();
    ASSERT_NE(screen, nullptr);
    LoginDlg* dialog = LoginDlg::create();
    ASSERT_NE(dialog, nullptr);
    screen->addChild(dialog, LoginDlg::kLevelSelZ);
    frame();
    shot("login-dialog");
    EXPECT_TRUE(model->modalFlag);
    KSNode* menu = dialog->getChildByTag(LoginDlg::kMenuTag);
    ASSERT_NE(menu, nullptr);
    auto* close = menu->getChildByTag(LoginDlg::kCloseTag);
    auto* login = menu->getChildByTag(LoginDlg::kLoginTag);
    ASSERT_NE(close, nullptr);
    ASSERT_NE(login, nullptr);
    EXPECT_FLOAT_EQ(close->getPositionX(), 815);
    EXPECT_FLOAT_EQ(close->getPositionY(), 512);
    EXPECT_FLOAT_EQ(login->getPositionY(), 211);
    ASSERT_NE(dialog->getChildByTag(LoginDlg::kHintTag), nullptr);

    // A touch outside the buttons goes nowhere else.
    tap(300, 420);
    // A tap outside the buttons adds no hook entries and leaves the dialog in place.
    EXPECT_TRUE(hooks.entries.empty());
    EXPECT_EQ(dialog->getParent(), screen);

    dialog->retain();
    dialog->onButton(login);
    EXPECT_EQ(logins, 1);
    EXPECT_FALSE(model->modalFlag);
    EXPECT_EQ(dialog->getParent(), nullptr);
    dialog->release();
    // A login from this dialog registers a main-scene observer, not a level-select one.
    EXPECT_TRUE(centre->hasMainSceneObserver());
    // Shared frames stay after the dialog's sheets went.
    auto* frames = KSSpriteFrameCache::sharedSpriteFrameCache();
    EXPECT_NE(frames->spriteFrameByName("popup_close.png"), nullptr);
    EXPECT_NE(frames->spriteFrameByName("btn_green_b.png"), nullptr);

    LoginDlg* again = LoginDlg::create();
    screen->addChild(again, LoginDlg::kLevelSelZ);
    // Closing from a fresh dialog clears the modal flag. The next frame shows the loading scene,
    // which hands over to level selection within one second.
    again->onButton(again->getChildByTag(LoginDlg::kMenuTag)->getChildByTag(LoginDlg::kCloseTag));
    EXPECT_FALSE(model->modalFlag);
    frame();
    EXPECT_EQ(sceneName(), "loading"); // on its way to level selection
    run(1.0);
    EXPECT_EQ(sceneName(), "level-select");
}

TEST_F(SocialDialogsTest, LoginFinishingAfterLevelSelectionWasLeft)
{
    WeiboCenter::setShared(centre = new WeiboCenter(writable()));
    writeProfile("1001", "alice");
    startDirector();
    openLevels(20);
    screen = enter();
    ASSERT_NE(screen, nullptr);
    user->hadLogin = false;
    const int gems = user->getDiamond();
    LoginDlg* dialog = LoginDlg::create();
    screen->addChild(dialog, LoginDlg::kLevelSelZ);
    dialog->onButton(dialog->getChildByTag(LoginDlg::kMenuTag)->getChildByTag(LoginDlg::kLoginTag));
    EXPECT_TRUE(centre->hasMainSceneObserver());
    // The screen pointer is dropped because the Loading scene replaces level selection.
    screen = nullptr;
    show(Loading::scene(1, false));
    run(3.0);
    // The screen took its slot with it: the centre gives the gems itself.
    EXPECT_FALSE(centre->hasMainSceneObserver());

    centre->onLoginSuccess("1001", "t1", "3600", 1);
    run(1.0);
    EXPECT_TRUE(user->hadLogin);
    // With no observer left, the centre gives the reward itself, once.
    EXPECT_EQ(user->getDiamond(), gems + WeiboCenter::kLoginReward);
}

// The settings screen waits for the login its connect button started; once
// that login has finished the screen's slot is free again, so a later login
// from the installed microblog program refreshes the map as usual.
TEST_F(SocialDialogsTest, TheSettingsSlotIsFreedOnceItsLoginFinished)
{
    WeiboCenter::setShared(centre = new WeiboCenter(writable()));
    writeProfile("1001", "alice");
    writeAvatar("1001");
    AppSocial::install();
    AppMenuServices services;
    MenuServices::setShared(&services);
    // Restore is declared after services, so it is destroyed first. The shared pointer to the
    // stack object is cleared, and AppSocial uninstalled, even if an ASSERT ends the test early.
    struct Restore {
        ~Restore()
        {
            MenuServices::setShared(nullptr);
            AppSocial::uninstall();
        }
    } restore;
    startDirector();
    show(SettingScene::scene());
    // The settings layer is the running scene's first child.
    auto* settings = dynamic_cast<SettingScene*>(director->getRunningScene()->getChildren()->objectAtIndex(0));
    ASSERT_NE(settings, nullptr);
    settings->onButton(settings->button(SettingScene::kConnectTag));
    EXPECT_EQ(logins, 1);
    EXPECT_TRUE(centre->hasSettingObserver());

    centre->onLoginSuccess("1001", "t1", "3600", 0);
    run(1.0);
    EXPECT_TRUE(settings->button(SettingScene::kLogoutTag)->isVisible()) << "the account row shows the login";
    // After the login, the settings slot must be free again.
    EXPECT_FALSE(centre->hasSettingObserver());
}

} // namespace
