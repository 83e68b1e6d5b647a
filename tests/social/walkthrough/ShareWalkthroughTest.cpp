// The share through the game's own screens, drawn, with the fake network on
// 127.0.0.1: the login page, the compose screen with its enlarged picture,
// the friend picker and the send. Screenshots are saved beside the test
// binary and checked by pixel probes.
#include "LevelSelFixture.h"
#include "WalkthroughWaits.h"

#include "../share/MemoryLoginStore.h"
#include "FakeNetwork.h"

#include "platform/BridgeFunctions.h"
#include "platform/FilePlatformSettings.h"
#include "platform/NodeOverlayHost.h"
#include "platform/OverlayLayer.h"
#include "platform/PlatformQueue.h"
#include "weibo/AppUserDefaults.h"
#include "weibo/CookieStore.h"
#include "weibo/ShareHelper.h"
#include "weibo/ShareModel.h"
#include "weibo/WebLoginView.h"

#include "base/KSArray.h"
#include "core/KSIMEDispatcher.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kestrel;

namespace {

class ShareWalkthroughTest : public LevelSelTest {
protected:
    void SetUp() override
    {
        LevelSelTest::SetUp();
        m_net.state().addUser("1001", "alice");
        // More matches than the network suggests at once (ten).
        for (int i = 0; i < 12; ++i)
            m_net.state().addUser(std::to_string(2001 + i), "bob" + std::to_string(i + 1));
        ASSERT_TRUE(m_net.start("127.0.0.1", 0));
        const std::string base = m_net.baseUrl();
        m_settings = std::make_unique<FilePlatformSettings>(
            R"({"microblog": {"apiBase": ")" + base + R"(", "appKey": "2804633101",
                "appSecret": "7c1f0b5e9a3d48e6b2f1c0d9e8a7b6c5", "redirect": ")" + base +
            R"(/sina2/callback", "timeoutMs": 3000, "followAccount": "alice"}, "device": {"language": "en"}})");
        PlatformSettings::setShared(m_settings.get());
        m_defaults = std::make_unique<AppUserDefaults>(dataFile("user_defaults.json"));
        AppUserDefaults::setShared(m_defaults.get());
        SinaLoginStore::setShared(&m_store);
        CookieStore::shared()->deleteAll();
        OverlayHost::setShared(&m_overlay);
        ShareHelper::installBridges();
    }

    void TearDown() override
    {
        ShareModel::purge();
        BridgeReceivers::shared() = BridgeReceivers();
        OverlayHost::setShared(nullptr);
        SinaLoginStore::setShared(nullptr);
        AppUserDefaults::setShared(nullptr);
        PlatformSettings::setShared(nullptr);
        LevelSelTest::TearDown();
        m_net.stop();
    }

    bool waitFor(const std::function<bool()>& done)
    {
        return framesUntil([this] { frame(); }, done);
    }
    int overlayOf(const std::string& kind) const { return overlayOfKind(m_overlay, kind); }
    void tapButton(int handle, int button)
    {
        const KSPoint centre = m_overlay.layerOf(handle)->buttonCentre(button);
        tap(centre.x, centre.y);
    }
    void type(const std::string& text)
    {
        KSIMEDispatcher::sharedDispatcher()->dispatchInsertText(text.c_str(), text.size());
    }
    bool near(const Pixel& p, uint32_t rgb, int tolerance) const
    {
        return std::abs(p.r - int(rgb >> 16 & 0xff)) <= tolerance && std::abs(p.g - int(rgb >> 8 & 0xff)) <= tolerance &&
               std::abs(p.b - int(rgb & 0xff)) <= tolerance;
    }
    void expectColour(float x, float y, uint32_t rgb, int tolerance = 40)
    {
        const Pixel p = pixelAt(static_cast<int>(x), static_cast<int>(y));
        EXPECT_TRUE(near(p, rgb, tolerance)) << x << "," << y << " is " << p.r << " " << p.g << " " << p.b;
    }
    // Whether some pixel of a box (design points, origin bottom left) has the colour.
    bool boxHolds(float x, float y, float w, float h, uint32_t rgb, int tolerance)
    {
        const PixelProbe frame = probe();
        for (float py = y; py < y + h; py += 1)
            for (float px = x; px < x + w; px += 1)
                if (PixelProbe::near(frame.atDesign(px, py), PixelProbe::fromHex(rgb), tolerance))
                    return true;
        return false;
    }
    // Layers left under the overlay root (closed ones that still slide away).
    unsigned slidingLayers() const
    {
        KSArray* children = m_overlay.root()->getChildren();
        return children ? children->count() : 0u;
    }
    // A point of the 480 x 320 phone layout (origin top left) on the 960 x 640 window.
    static KSPoint phone(float x, float y) { return KSPoint(2 * x, 640 - 2 * y); }
    // With a saved login, a share from level selection: the handle of the
    // compose screen, shown at once (0 when it is not).
    int openCompose(int width, int height)
    {
        m_store.savedUid = "1001";
        m_store.savedToken = m_net.state().issueToken(FakeNetworkState::Network::First, "1001", 3600);
        m_store.savedExpires = "3600";
        m_store.profileName = "alice";
        startDirector(width, height);
        openLevels(6);
        if (!enter())
            return 0;
        run(0.5);
        model->saveScreenshotOf(director->getRunningScene(), {});
        shareToWeibo(2);
        return overlayOf("compose");
    }

    FakeNetwork m_net;
    std::unique_ptr<FilePlatformSettings> m_settings;
    std::unique_ptr<AppUserDefaults> m_defaults;
    MemoryLoginStore m_store;
    NodeOverlayHost m_overlay;
};

TEST_F(ShareWalkthroughTest, LoginPageComposeScreenPickerAndSend)
{
    startDirector();
    openLevels(6);
    ASSERT_NE(enter(), nullptr);
    run(0.5);
    model->saveScreenshotOf(director->getRunningScene(), {});
    shareToWeibo(3);

    // No saved login: the login page is pushed in from the top at once,
    // its note over the web view while the slow page loads.
    FakeRouteFault slow;
    slow.delayMs = 2500;
    slow.times = 1;
    m_net.setFault("/oauth2/authorize", slow);
    ASSERT_TRUE(waitFor([&] { return overlayOf("weblogin") != 0; }));
    const int page = overlayOf("weblogin");
    run(0.05);
    EXPECT_GT(m_overlay.layerOf(page)->getPositionY(), 1.0f) << "still sliding in";
    run(0.35);
    shot("share-0-loading");
    ASSERT_TRUE(WebLoginView::showsLoadingNote(*m_overlay.find(page))) << "the page came too soon";
    const KSPoint note = phone(240, 40 + 277 / 2);
    expectColour(note.x, note.y + 30, 0x4b4b4b, 20);  // the dark note over the white page
    expectColour(phone(441, 20).x, phone(441, 20).y, 0xe0474c, 70);  // the close button is there already
    ASSERT_TRUE(waitFor([&] { return m_overlay.find(page)->buttons.size() >= 2; }));
    run(0.1);
    shot("share-1-login");
    const KSPoint bar = phone(100, 20);
    expectColour(bar.x, bar.y, 0xf1e0bb, 30);        // the title bar's strip
    const KSPoint close = phone(441, 20);
    expectColour(close.x, close.y, 0xe0474c, 70);    // the red close button
    const KSPoint web = phone(20, 250);
    expectColour(web.x, web.y, 0xffffff, 4);         // the web view
    EXPECT_TRUE(boxHolds(420, 580, 120, 40, 0x896c51, 30)) << "the title \"Sina\"";
    tapButton(page, 0);  // alice

    // Logged in: the compose screen with the screenshot and the kind's text.
    ASSERT_TRUE(waitFor([&] { return overlayOf("compose") != 0; }));
    ComposeScreen* screen = ShareModel::getModel()->composeScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->text(), ShareHelper::sendText(3));
    EXPECT_EQ(screen->userNick(), "alice");
    run(0.5);
    shot("share-2-compose");
    const int compose = screen->handle();
    const KSPoint pattern = phone(240, 310);
    expectColour(pattern.x, pattern.y, 0xe9d8b2, 30);  // the repeated pattern
    const KSPoint send = m_overlay.layerOf(compose)->buttonCentre(ComposeScreen::kButtonSend);
    expectColour(send.x - 60, send.y + 10, 0xf39a2b, 60);  // the orange send button
    const KSPoint follow = m_overlay.layerOf(compose)->buttonCentre(ComposeScreen::kButtonFollow);
    expectColour(follow.x + 80, follow.y, 0x6fbf4a, 50);  // the follow switch, on
    const KSPoint counter = phone(480 - 168, 240 + 12 + 22);
    EXPECT_TRUE(boxHolds(counter.x - 30, counter.y - 10, 60, 20, 0x886a4e, 30)) << "the brown counter";

    // The picture enlarges over everything and goes back on a tap.
    tapButton(compose, ComposeScreen::kButtonPicture);
    run(0.2);
    shot("share-3-enlarged");
    ASSERT_NE(m_overlay.layerOf(compose)->getChildByTag(ComposeLayout::kEnlargedTag), nullptr);
    expectColour(2, 2, 0xffffff, 4);     // the white sheet's edge
    EXPECT_FALSE(near(pixelAt(480, 320), 0xffffff, 2)) << "the picture covers the middle";
    tap(480, 320);
    run(0.2);
    EXPECT_EQ(m_overlay.layerOf(compose)->getChildByTag(ComposeLayout::kEnlargedTag), nullptr);

    // The friend picker: the ten suggestions in its ten rows.
    tapButton(compose, ComposeScreen::kButtonAt);
    ASSERT_NE(screen->picker(), nullptr);
    type("bob");
    FriendPicker* picker = screen->picker();
    ASSERT_TRUE(waitFor([&] { return picker->rowTitles().size() >= 10; }));
    run(0.5);
    shot("share-4-picker");
    EXPECT_EQ(m_overlay.find(picker->handle())->buttons.size(), FriendPicker::kShownRows + 3);
    const KSPoint searchBar = phone(240, 42);
    expectColour(searchBar.x, searchBar.y, 0xc9ced6, 10);
    for (int row = 0; row < 10; ++row) {
        SCOPED_TRACE(row);
        const KSPoint centre = m_overlay.layerOf(picker->handle())->buttonCentre(row);
        EXPECT_NEAR(centre.y, 640 - 2 * (80 + 24 * row + 12), 1.0f);
        expectColour(centre.x + 300, centre.y, 0xffffff, 4);
    }
    const std::string picked = picker->rowTitles()[0];
    tapButton(picker->handle(), 0);
    run(0.5);
    EXPECT_NE(screen->text().find("@" + picked), std::string::npos);

    // The enlarged picture took the keyboard away: a tap on the text brings
    // it back. Past 140 characters the counter turns red.
    EXPECT_FALSE(screen->keyboardShown());
    tapButton(compose, ComposeScreen::kButtonText);
    EXPECT_TRUE(screen->keyboardShown());
    type(std::string(150, 'x'));
    run(0.1);
    shot("share-5-counter");
    EXPECT_TRUE(screen->counterIsRed());
    EXPECT_TRUE(boxHolds(counter.x - 30, counter.y - 10, 60, 20, 0xff0000, 60)) << "the red counter";

    tapButton(compose, ComposeScreen::kButtonSend);
    ASSERT_TRUE(waitFor([&] { return overlayOf("alert") != 0; }));
    EXPECT_EQ(m_overlay.find(overlayOf("alert"))->message, "Send success");
    run(0.3);
    shot("share-6-sent");
    ASSERT_EQ(m_net.state().posts().size(), 1u);
    EXPECT_EQ(m_net.state().posts()[0].uid, "1001");
    const int alert = overlayOf("alert");
    tapButton(alert, 0);
    // The screen slides away to the right and level selection shows again.
    run(0.1);
    EXPECT_EQ(overlayOf("compose"), 0);
    ASSERT_EQ(slidingLayers(), 1u) << "the screen slides away";
    EXPECT_GT(static_cast<KSNode*>(m_overlay.root()->getChildren()->lastObject())->getPositionX(), 1.0f);
    run(0.5);
    EXPECT_EQ(slidingLayers(), 0u);
    shot("share-7-closed");
    EXPECT_FALSE(m_overlay.isShowing());
}

} // namespace

namespace {

// The compose screen on the 4-inch phone (568 x 320 points on 1136 x 640
// pixels) and on the tablet (1024 x 768), with a saved login.
class ComposeSizesTest : public ShareWalkthroughTest {
protected:
    void composeOn(int width, int height, const std::string& name)
    {
        const int compose = openCompose(width, height);
        ASSERT_NE(compose, 0) << "a saved login shows the screen at once";
        run(0.3);
        shot(name);
        const float w = static_cast<float>(width);
        const float h = static_cast<float>(height);
        // Two pixels a layout unit on both screens.
        const float k = 2;
        const PixelProbe frame = probe();
        auto expectPixel = [&](float x, float y, unsigned rgb, int tolerance) {
            const PixelProbe::Rgb p = frame.at(static_cast<int>(x), static_cast<int>(y));
            EXPECT_TRUE(PixelProbe::near(p, PixelProbe::fromHex(rgb), tolerance))
                << x << "," << y << " is " << PixelProbe::hex(p);
        };
        // The close button in the top right corner, the pattern in the bottom right one.
        expectPixel(w - 25 * k, 9 * k, 0xe0474c, 70);
        expectPixel(w - 3 * k, h - 3 * k, 0xe9d8b2, 30);
        const KSPoint send = m_overlay.layerOf(compose)->buttonCentre(ComposeScreen::kButtonSend);
        EXPECT_GT(send.x, w * 0.8f);
        expectPixel(send.x - 45 * k, h - send.y, 0xf39a2b, 60);
        const KSPoint closeButton = m_overlay.layerOf(compose)->buttonCentre(ComposeScreen::kButtonClose);
        EXPECT_NEAR(closeButton.x, w - 25 * k, 1.0f);
    }
};

// Twelve suggestions in a list ten rows high: a drag (which picks nothing)
// or the wheel brings the last rows into reach, and a tap on one picks it.
TEST_F(ShareWalkthroughTest, PickerListScrollsByDragAndWheel)
{
    FakeRouteFault twelve;
    twelve.body = "[";
    for (int i = 1; i <= 12; ++i)
        twelve.body += std::string(i > 1 ? "," : "") + R"({"uid":)" + std::to_string(2000 + i) +
                       R"(,"nickname":"bob)" + std::to_string(i) + R"(","remark":""})";
    twelve.body += "]";
    m_net.setFault("/2/search/suggestions/at_users.json", twelve);
    const int compose = openCompose(960, 640);
    ASSERT_NE(compose, 0);
    ComposeScreen* screen = ShareModel::getModel()->composeScreen();
    const KSPoint bottomRow = phone(240, 320 - 12);
    const struct {
        const char* how;
        std::function<void()> scroll;
        const char* bottom;  // the row then at the bottom of the list
    } cases[] = {
        {"drag", [&] {
             // Half a row first: the row under the search bar stays under it.
             player().drag(480, 100, 480, 134);
             shot("share-picker-half-row");
             const KSPoint searchBar = phone(240, 42);
             expectColour(searchBar.x, searchBar.y, 0xc9ced6, 10);
             player().drag(480, 100, 480, 400);
         }, "bob12"},
        {"wheel", [&] {
             for (float lines : {-1.0f, -1.0f, -1.0f, 1.0f})
                 player().wheel(480, 300, lines);
         }, "bob11"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        tapButton(compose, ComposeScreen::kButtonAt);
        FriendPicker* picker = screen->picker();
        ASSERT_NE(picker, nullptr);
        type("bob");
        ASSERT_TRUE(waitFor([&] { return picker->rowTitles().size() == 12; }));
        run(0.5);
        const int handle = picker->handle();
        const std::vector<std::string> titles = picker->rowTitles();
        EXPECT_EQ(m_overlay.layerOf(handle)->buttonAt(bottomRow), 9);
        c.scroll();
        run(0.1);
        ASSERT_EQ(overlayOf("picker"), handle) << "still open: the drag picked nothing";
        const int row = m_overlay.layerOf(handle)->buttonAt(bottomRow);
        ASSERT_GE(row, 0);
        EXPECT_EQ(titles[static_cast<size_t>(row)], c.bottom);
        shot(std::string("share-picker-") + c.how);
        // The bars stay over the list; the bottom row is a plain white row.
        const KSPoint searchBar = phone(240, 42);
        expectColour(searchBar.x, searchBar.y, 0xc9ced6, 10);
        expectColour(bottomRow.x + 300, bottomRow.y, 0xffffff, 4);
        tap(bottomRow.x, bottomRow.y);
        run(0.5);
        EXPECT_EQ(overlayOf("picker"), 0);
        EXPECT_NE(screen->text().find(std::string("@") + c.bottom), std::string::npos) << screen->text();
    }
}

TEST_F(ComposeSizesTest, TallPhone)
{
    composeOn(1136, 640, "share-tall-compose");
}

TEST_F(ComposeSizesTest, Tablet)
{
    composeOn(1024, 768, "share-tablet-compose");
}

} // namespace
