// The player's way through the microblog features, with the fake network
// and the game server on 127.0.0.1: the main menu's login offer, the login
// page, the friends' heads on the level map and the ranking dialog.
// Screenshots are saved beside the test binary and checked by pixel probes.
#include "LevelSelFixture.h"
#include "HangGuard.h"
#include "WalkthroughWaits.h"

#include "FakeNetwork.h"
#include "GameServer.h"
#include "GameStore.h"
#include "GameTokens.h"
#include "NetworkTokenVerifier.h"

#include "app/AppLevelSelHooks.h"
#include "app/AppSocial.h"
#include "menu/GetStoneDlg.h"
#include "menu/MainScene.h"
#include "platform/BridgeFunctions.h"
#include "platform/NodeOverlayHost.h"
#include "platform/OverlayLayer.h"
#include "platform/PlatformQueue.h"
#include "weibo/CTransSite.h"
#include "weibo/FriendHonorDlg.h"
#include "weibo/LoginDlg.h"
#include "weibo/ShareHelper.h"
#include "weibo/WeiboCenter.h"
#include "weibo/WeiboTestCaseHelper.h"

#include "base/KSAffineTransform.h"
#include "nodes/KSLayer.h"
#include "support/KSAppFolders.h"
#include "support/KSSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <thread>

using namespace kestrel;

namespace {

class LoginWalkthroughTest : public LevelSelTest {
protected:
    void SetUp() override
    {
        LevelSelTest::SetUp();
        m_net.state().addUser("1001", "alice");
        m_net.state().addUser("1002", "bob");
        m_net.state().addUser("1003", "carol");
        m_net.state().makeFriends("1001", "1002");
        m_net.state().makeFriends("1001", "1003");
        // Two friends who played already, and as many more as the test wants.
        const std::string db = dataFile("game.db");
        {
            GameStore store(db);
            store.replaceFriends("1002", {"1001"});
            store.replaceFriends("1003", {"1001"});
            store.setStatus("1002", PlayerStatus{3, 2, 1}, 100);
            store.setStatus("1003", PlayerStatus{6, 5, 3}, 200);
            for (int i = 0; i < m_moreFriends; ++i) {
                const std::string uid = std::to_string(2000 + i);
                m_net.state().addUser(uid, "friend" + uid);
                m_net.state().makeFriends("1001", uid);
                store.replaceFriends(uid, {"1001"});
                store.setStatus(uid, PlayerStatus{10 + i, 1, 1}, 300 + i);
            }
            beforeServerStarts(store);
        }
        ASSERT_TRUE(m_net.start("127.0.0.1", 0));
        m_server = std::make_unique<GameServer>(db, 30, std::make_shared<NetworkTokenVerifier>(m_net.baseUrl() + "/"));
        ASSERT_TRUE(m_server->start("127.0.0.1", 0));
        const std::string api = m_net.baseUrl();
        KSSettings::shared()->loadText(R"({"gameServer":{"base":"http://127.0.0.1:)" + std::to_string(m_server->port()) +
                                       R"(/v1/do.php?"},"microblog":{"apiBase":")" + api + R"(","redirect":")" + api +
                                       R"(/sina2/callback","appKey":"2804633101","appSecret":"7c1f0b5e9a3d48e6"}})");
        CTransSite::initRegistry();
        m_centre = new WeiboCenter(KSAppFolders::writableFolder());
        WeiboCenter::setShared(m_centre);
        m_centre->receiveAuthorizeCodes();
        ShareHelper::installBridges();
        OverlayHost::setShared(&m_overlay);
        LevelSelHooks::setShared(&m_hooks);
    }

    void TearDown() override
    {
        LevelSelHooks::setShared(nullptr);
        AppSocial::uninstall();
        // The helper's login client ends its request threads while the overlay host is still up.
        ShareHelper::purge();
        OverlayHost::setShared(nullptr);
        BridgeReceivers::shared() = BridgeReceivers();
        WeiboCenter::setShared(nullptr);
        m_centre->detachMap();
        LevelSelTest::TearDown();
        m_centre->release();
        WeiboTestCaseHelper::destroyShared();
        CTransSite::destroyRegistry();
        m_server.reset();
    }

    // What the game's earlier runs left in the data folder and the server.
    virtual void beforeServerStarts(GameStore&) {}

    bool waitFor(const std::function<bool()>& done)
    {
        return framesUntil([this] { frame(); }, done);
    }
    int overlayOf(const std::string& kind) const { return overlayOfKind(m_overlay, kind); }
    // A point of the map layer as a design point of the screen.
    KSPoint onScreen(LevelSel* screen, KSPoint mapPoint) const
    {
        return KSPointApplyAffineTransform(mapPoint, screen->getMapLayer()->nodeToWorldTransform());
    }
    void expectColour(float x, float y, uint32_t rgb, int tolerance = 40)
    {
        const Pixel p = pixelAt(static_cast<int>(x), static_cast<int>(y));
        const int want[] = {int(rgb >> 16 & 0xff), int(rgb >> 8 & 0xff), int(rgb & 0xff)};
        EXPECT_NEAR(p.r, want[0], tolerance) << x << "," << y;
        EXPECT_NEAR(p.g, want[1], tolerance) << x << "," << y;
        EXPECT_NEAR(p.b, want[2], tolerance) << x << "," << y;
    }

    // The main menu's login offer, the login page and alice's button; the
    // login finishes with the gems notice, which is closed.
    void logInAsAlice()
    {
        startDirector();
        AppSocial::install();
        user->openFirstTime = false;
        user->showLogin = false;
        show(MainScene::scene());
        wait(0.5);
        ASSERT_EQ(sceneName(), "main-menu");

        // The start button offers the login first.
        tap(450, 191);
        wait(0.5);
        shot("walk-1-offer");
        expectColour(360, 200, 0x5cc14a, 60); // the green login button
        expectColour(792, 512, 0xe0474c, 60); // the red close button

        tap(480, 211);
        ASSERT_TRUE(waitFor([&] {
            const int page = overlayOf("weblogin");
            return page && m_overlay.find(page)->buttons.size() >= 3;
        }));
        const int page = overlayOf("weblogin");
        const std::vector<std::string>& accounts = m_overlay.find(page)->buttons;
        int alice = -1;
        for (size_t i = 0; i < accounts.size(); ++i)
            if (accounts[i].find("alice") != std::string::npos)
                alice = static_cast<int>(i);
        ASSERT_GE(alice, 0);
        wait(0.4);  // the page has slid in
        shot("walk-2-page");
        const KSPoint button = m_overlay.layerOf(page)->buttonCentre(alice);
        tap(button.x, button.y);

        ASSERT_TRUE(waitFor([&] { return user->hadLogin; }));
        EXPECT_EQ(m_centre->uid(), "1001");
        wait(0.5);
        shot("walk-3-reward");
        ASSERT_NE(dynamic_cast<GetStoneDlg*>(CommonDlg::topDialog()), nullptr);
        tap(480, 225);
        wait(0.5);
        EXPECT_EQ(CommonDlg::topDialog(), nullptr);
    }

    // Friends who played, besides bob and carol: 2000, 2001, ... at levels 10, 11, ...
    int m_moreFriends = 0;
    FakeNetwork m_net;
    std::unique_ptr<GameServer> m_server;
    WeiboCenter* m_centre = nullptr;
    NodeOverlayHost m_overlay;
    AppLevelSelHooks m_hooks;
};

TEST_F(LoginWalkthroughTest, LogInFromTheMainMenuThenFriendsOnTheMapAndTheRanking)
{
    logInAsAlice();
    if (HasFatalFailure())
        return;

    // Level selection: the game server knows two friends, their heads come.
    tap(450, 191);
    ASSERT_TRUE(waitFor([&] { return sceneName() == "level-select"; }));
    LevelSel* screen = model->levelSelect;
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(waitFor([&] { return m_centre->avatarAt(3) && m_centre->avatarAt(6) &&
                                     m_centre->perLevelFriends().size() == 2 &&
                                     m_centre->perLevelFriends()[0].infoState == 3 &&
                                     m_centre->perLevelFriends()[1].infoState == 3; }));
    wait(0.5);
    shot("walk-4-map");
    for (int level : {3, 6}) {
        SCOPED_TRACE(level);
        KSNode* head = m_centre->avatarAt(level);
        const KSPoint centre = onScreen(screen, KSPoint(head->getPositionX(),
                                                        head->getPositionY() + head->getContentSize().height / 2));
        // The pin's ring around the head.
        expectColour(centre.x + 29, centre.y, 0xff7b5a, 50);
        expectColour(centre.x - 29, centre.y, 0xff7b5a, 50);
    }

    // The ranking: both friends and the player.
    tap(262, 585);
    ASSERT_TRUE(waitFor([&] { return dynamic_cast<FriendHonorDlg*>(CommonDlg::topDialog()) != nullptr; }));
    auto* ranking = static_cast<FriendHonorDlg*>(CommonDlg::topDialog());
    wait(0.5);
    shot("walk-5-ranking");
    ASSERT_EQ(ranking->getEntries().size(), 3u);
    EXPECT_EQ(ranking->getEntries()[0].uid, "1003");
    EXPECT_EQ(ranking->getEntries()[1].uid, "1002");
    EXPECT_EQ(ranking->getEntries()[2].uid, "1001");
    for (int row = 0; row < 3; ++row)
        expectColour(470, 435 - 102 * row, 0xf6dfae, 40); // the parchment of each row
}

// Eighty more friends who played, none with a picture on this device yet, on
// a slow network: their profiles are asked for a few at a time, every head
// reaches the map, and the game ends cleanly.
class CrowdedLoginWalkthroughTest : public LoginWalkthroughTest {
protected:
    CrowdedLoginWalkthroughTest() { m_moreFriends = 80; }

    HangGuard m_guard{std::chrono::seconds(300), "the login with eighty friends and the game's end"};
};

TEST_F(CrowdedLoginWalkthroughTest, EightyFriendsWithoutPicturesOnASlowNetwork)
{
    m_net.setDelayForAll(40);
    logInAsAlice();
    if (HasFatalFailure())
        return;
    tap(450, 191);
    ASSERT_TRUE(waitFor([&] { return sceneName() == "level-select"; }));
    ASSERT_TRUE(waitFor([&] {
        const auto entries = m_centre->perLevelFriends();
        return entries.size() == 82 && std::all_of(entries.begin(), entries.end(), [](const FRIENDS_IN_MAP& e) {
                   return e.infoState == 3;
               });
    }));
    for (int level : {3, 6, 10, 50, 89})
        EXPECT_NE(m_centre->avatarAt(level), nullptr) << level;
    EXPECT_EQ(m_centre->profilesUnderWay() + m_centre->profilesWaiting(), 0u);
    // No request was turned away for a full queue of the microblog client.
    std::ifstream log(KSAppFolders::writableFolder() + WeiboTestCaseHelper::kLogName);
    const std::string logText{std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>()};
    EXPECT_NE(logText.find("onWeiboRespComplated"), std::string::npos);
    EXPECT_EQ(logText.find("refused"), std::string::npos);
    wait(0.5);
    shot("walk-6-crowded-map");
}

// A player whose saved microblog login the network has let expire since the
// last run, with twenty more friends on the map whose pictures never reached
// this computer. Every call with the old token is refused (21327): the login
// page opens once, and after one login every friend's head comes.
class ExpiredLoginWalkthroughTest : public LoginWalkthroughTest {
protected:
    ExpiredLoginWalkthroughTest() { m_moreFriends = 20; }

    void beforeServerStarts(GameStore& store) override
    {
        const int64_t now = static_cast<int64_t>(std::time(nullptr));
        const std::string gameToken = GameTokens::create();
        store.addTokenDigest("1001", GameTokens::digest(gameToken), now + 3600, now);
        const std::string token = m_net.state().issueToken(FakeNetworkState::Network::First, "1001", 3600);
        m_net.state().expireToken(FakeNetworkState::Network::First, token);
        std::string map = R"({"uid":"1002","pos":3,"gold":2,"silver":1,"dateline":100},)"
                          R"({"uid":"1003","pos":6,"gold":5,"silver":3,"dateline":200})";
        for (int i = 0; i < m_moreFriends; ++i)
            map += R"(,{"uid":")" + std::to_string(2000 + i) + R"(","pos":)" + std::to_string(10 + i) +
                   R"(,"gold":1,"silver":1,"dateline":)" + std::to_string(300 + i) + "}";
        std::ofstream(KSAppFolders::writableFolder() + WeiboCenter::kDataFile)
            << R"({"ver":1,"posted":true,"upedinfo":true,"myuid":"1001","token":")" << token
            << R"(","mirta_token":")" << gameToken << R"(","map":[)" << map << "]}\n";
    }

    // Level selection over the saved login, the login page it leads to, and
    // alice's button pressed once.
    void logInAgainFromTheMap()
    {
        startDirector();
        AppSocial::install();
        user->openFirstTime = false;
        user->showLogin = false;
        user->hadLogin = true;
        ASSERT_NE(enter(), nullptr);
        ASSERT_TRUE(waitFor([&] {
            notePages();
            const int page = overlayOf("weblogin");
            return page && m_overlay.find(page)->buttons.size() >= 3 && m_centre->getLoginState(0) == 1;
        }));
        // The friends' profiles asked with the old token are refused too, and wait.
        ASSERT_TRUE(waitFor([&] {
            notePages();
            return m_centre->profilesUnderWay() == 0;
        }));
        EXPECT_GT(m_centre->profilesWaiting(), 0u);
        EXPECT_EQ(m_pages.size(), 1u) << "login pages opened for the old token's refusals";
        // The page on top, where the player's finger lands, once it has loaded.
        int page = 0;
        ASSERT_TRUE(waitFor([&] {
            const std::vector<int> shown = m_overlay.shownHandles();
            const auto top = std::find_if(shown.rbegin(), shown.rend(),
                                          [&](int handle) { return m_overlay.find(handle)->kind == "weblogin"; });
            page = top == shown.rend() ? 0 : *top;
            return page && m_overlay.find(page)->buttons.size() >= 3;
        }));
        wait(0.4);  // the page has slid in
        const std::vector<std::string>& accounts = m_overlay.find(page)->buttons;
        const auto alice = std::find_if(accounts.begin(), accounts.end(),
                                        [](const std::string& b) { return b.find("alice") != std::string::npos; });
        ASSERT_NE(alice, accounts.end());
        const KSPoint button = m_overlay.layerOf(page)->buttonCentre(static_cast<int>(alice - accounts.begin()));
        tap(button.x, button.y);
    }

    // Waits until every friend's head is written and placed on the map.
    bool everyHeadCame()
    {
        const size_t friends = 2 + static_cast<size_t>(m_moreFriends);
        return waitFor([&] {
            notePages();
            const auto entries = m_centre->perLevelFriends();
            return entries.size() == friends && std::all_of(entries.begin(), entries.end(), [](const FRIENDS_IN_MAP& e) {
                       return e.infoState == 3;
                   });
        });
    }

    void expectEveryHeadWritten()
    {
        std::vector<std::string> uids = {"1001", "1002", "1003"};
        for (int i = 0; i < m_moreFriends; ++i)
            uids.push_back(std::to_string(2000 + i));
        for (const std::string& uid : uids)
            EXPECT_TRUE(std::ifstream(KSAppFolders::writableFolder() + "head/" + uid + ".jpg").good()) << uid;
        EXPECT_EQ(m_centre->profilesUnderWay() + m_centre->profilesWaiting(), 0u);
        EXPECT_EQ(m_centre->getLoginState(1), 0);
    }

    // Every login page seen so far, by its overlay handle.
    void notePages()
    {
        for (int handle : m_overlay.shownHandles())
            if (m_overlay.find(handle)->kind == "weblogin")
                m_pages.insert(handle);
    }

    std::set<int> m_pages;
    HangGuard m_guard{std::chrono::seconds(300), "a login after the saved token expired"};
};

TEST_F(ExpiredLoginWalkthroughTest, EveryFriendsHeadComesAfterTheNewLogin)
{
    logInAgainFromTheMap();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(everyHeadCame());
    expectEveryHeadWritten();
    wait(0.5);
    shot("walk-7-heads-after-login");
}

TEST_F(ExpiredLoginWalkthroughTest, RefusalsArrivingApartOpenOneLoginPage)
{
    // The network's answers come one after another, 0.15 s apart: the old
    // token's refusals reach the game while its login page is up.
    m_net.setDelayForAll(150);
    logInAgainFromTheMap();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(everyHeadCame());
    EXPECT_EQ(m_pages.size(), 1u);
    EXPECT_EQ(m_net.requestsTo("/oauth2/access_token").size(), 1u);
    expectEveryHeadWritten();
}

} // namespace
