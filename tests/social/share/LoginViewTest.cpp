/*
 * Tests for the two networks' web login pages: which addresses close the page and what they hand
 * to the delegate, how the second network's fragment text is parsed, how secrets are hidden in
 * logs, and how a page loads, times out, fails and is laid out. The first network delivers an
 * authorization code taken from the query of its callback address. The second delivers the text
 * that follows the access token marker in the fragment of its redirect address. Each page is shown
 * through the recording overlay host against the fake network set up by the share fixture.
 */
#include "ShareFixture.h"

#include "CPlatfromSizeAdapter.h"
#include "weibo/SecretRedaction.h"
#include "weibo/SinaLoginView.h"
#include "weibo/TencentFragment.h"
#include "weibo/TencentLoginView.h"
#include "weibo/WeiboConfig.h"

namespace {

// Keeps every authorization code passed to the delegate, in arrival order, so a test can check
// both the count and the values.
struct CodeRecorder : SinaLoginViewDelegate {
    void didReceiveAuthorizeCode(const std::string& code) override { codes.push_back(code); }
    std::vector<std::string> codes;
};

// Keeps every token text passed by the second network's login page, in arrival order.
struct TokenRecorder : TencentLoginViewDelegate {
    void didReceiveAccessToken(const std::string& text) override { texts.push_back(text); }
    std::vector<std::string> texts;
};

} // namespace

using LoginViewTest = ShareTest;

TEST_F(LoginViewTest, FirstNetworkAddressWatch)
{
    const std::string redirect = net.baseUrl() + "/sina2/callback";
    struct Case {
        std::string url;
        bool closes;
        const char* code;  // null: no delegate call
    };
    // Only the exact callback path counts; a parameter merely ending in "code=" (such as qrcode)
    // is not a code, and an empty code is still delivered. An error code closes the page without a
    // delegate call.
    const Case cases[] = {
        {redirect + "?code=ABC", true, "ABC"},
        {redirect + "?state=x&code=ABC&other=1", true, "ABC"},
        {redirect + "?error_code=21330&error=access_denied&code=ABC", true, nullptr},
        {net.baseUrl() + "/oauth2/authorize?error_code=21323", true, nullptr},
        {"https://other.example/?qrcode=1", false, nullptr},
        {"https://other.example/callback?code=EVIL", false, nullptr},
        {redirect + "evil?code=EVIL", false, nullptr},
        {redirect + "?qrcode=1", false, nullptr},
        {redirect + "?code=", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        SinaLoginView view(WeiboConfig::fromSettings());
        CodeRecorder recorder;
        view.setDelegate(&recorder);
        view.show();
        // Returns true in every case; whether a call is made and whether the page closes are what
        // differ.
        EXPECT_TRUE(view.shouldStartLoad(c.url));
        EXPECT_EQ(view.isShown(), !c.closes);
        EXPECT_EQ(recorder.codes, c.code ? std::vector<std::string>{c.code} : std::vector<std::string>{});
        if (c.closes) {
            // A page closed with a code slides out at the top; one closed without a code slides
            // out at the bottom.
            EXPECT_EQ(view.lastCloseSide(), c.code ? "top" : "bottom");
        }
    }
}

TEST_F(LoginViewTest, SecondNetworkAddressWatch)
{
    const std::string redirect = net.baseUrl() + "/";
    TencentLoginView view(WeiboConfig::fromSettings());
    TokenRecorder recorder;
    view.setDelegate(&recorder);
    view.show();
    // A token on another host is ignored, and so is a token in the query of the redirect address.
    view.shouldStartLoad("https://other.example/#access_token=EVIL&expires_in=1&openid=O&openkey=K&nick=x");
    view.shouldStartLoad(redirect + "?access_token=INQUERY");
    EXPECT_TRUE(view.isShown());
    view.shouldStartLoad(redirect + "#access_token=T&expires_in=604800&openid=O");
    EXPECT_FALSE(view.isShown());
    // The delegate gets everything in the fragment after the access token marker, and the parsing
    // is left to the receiver.
    EXPECT_EQ(recorder.texts, std::vector<std::string>{"T&expires_in=604800&openid=O"});
}

TEST_F(LoginViewTest, FragmentTable)
{
    // Empty refresh_token and state values are accepted, and nick is percent-decoded from UTF-8.
    const std::string full = "T&expires_in=604800&openid=O&openkey=K&refresh_token=&state=&name=n&nick=%E5%BC%A0";
    TencentFragment fragment;
    ASSERT_TRUE(TencentFragment::parse(full, fragment));
    EXPECT_EQ(fragment.accessToken, "T");
    EXPECT_EQ(fragment.expiresIn, 604800);
    EXPECT_EQ(fragment.openId, "O");
    EXPECT_EQ(fragment.nick, "张");

    // Each marker missing, and texts cut short, read nothing outside the text.
    const char* broken[] = {
        "T&openid=O&openkey=K&nick=n",
        "T&expires_in=604800&openkey=K&nick=n",
        "T&expires_in=604800&openid=O&nick=n",
        "T&expires_in=604800&openid=O&openkey=K",
        "&expires_in=604800&openid=O&openkey=K&nick=n",
        "T&expires_in=604800&openid=&openkey=K&nick=n",
        "expires_in=",
        "openid=openkey=nick=expires_in=",
        "",
        "T&expires_in=",
    };
    for (const char* text : broken) {
        SCOPED_TRACE(text);
        // A copy of exactly the text's size: ASan catches a read past it.
        const std::string exact(text);
        TencentFragment out;
        // Seeded so that a failed parse can be seen to leave the output unchanged.
        out.accessToken = "kept";
        EXPECT_FALSE(TencentFragment::parse(exact, out));
        EXPECT_EQ(out.accessToken, "kept");
    }
}

TEST_F(LoginViewTest, LoadingNoteEndsAtThePageTimeLimitWhileThePageGoesOn)
{
    FakeRouteFault slow;
    // Delays the authorize page so the loading note is still up when the time checks run.
    slow.delayMs = 400;
    net.setFault("/oauth2/authorize", slow);
    SinaLoginView view(WeiboConfig::fromSettings());
    view.show();
    const int page = view.pageHandle();
    ASSERT_NE(page, 0);
    auto noteShown = [&] { return WebLoginView::showsLoadingNote(*host.find(view.pageHandle())); };
    EXPECT_TRUE(noteShown());
    // After 9 units of simulated time the note stays; at 10 it goes, even though the page is still
    // loading.
    advance(9);
    PlatformQueue::shared()->pump();
    EXPECT_TRUE(noteShown());
    advance(1);
    PlatformQueue::shared()->pump();
    EXPECT_FALSE(noteShown());
    // While the page has not arrived, its only button is Close.
    EXPECT_EQ(host.find(page)->buttons, std::vector<std::string>{"Close"}) << "the page has not come yet";
    ASSERT_TRUE(waitFor([&] { return host.find(page)->buttons.size() > 1; }));
    // The page keeps loading past the note's time limit and arrives in the same view, under the
    // same handle.
    EXPECT_TRUE(view.isShown());
    EXPECT_EQ(view.pageHandle(), page);

    view.onButtonClose();
    EXPECT_EQ(shown("weblogin"), 0);
    // Closing without a code slides the page out at the bottom.
    EXPECT_EQ(view.lastCloseSide(), "bottom");

    // Shown again, it carries nothing of the earlier page while it loads.
    view.show();
    EXPECT_TRUE(noteShown());
    // Showing the view again puts the loading note back and leaves only the Close button until the
    // new page loads.
    EXPECT_EQ(host.find(view.pageHandle())->buttons, std::vector<std::string>{"Close"});
}

// A page that is slow or never loads can be left at once: its title bar
// and close button are up from the start, under nothing, and the back key
// closes it too.
TEST_F(LoginViewTest, APageStillLoadingClosesByItsButtonOrTheBackKey)
{
    FakeRouteFault slow;
    slow.delayMs = 400;
    net.setFault("/oauth2/authorize", slow);
    for (bool backKey : {false, true}) {
        SCOPED_TRACE(backKey ? "back key" : "close button");
        SinaLoginView view(WeiboConfig::fromSettings());
        CodeRecorder recorder;
        view.setDelegate(&recorder);
        view.show();
        const int page = view.pageHandle();
        ASSERT_NE(page, 0);
        // The page is the top view from the start, so its close button can be pressed while
        // loading.
        EXPECT_EQ(host.topHandle(), page);
        const OverlayView& shownPage = *host.find(page);
        EXPECT_TRUE(WebLoginView::showsLoadingNote(shownPage));
        EXPECT_EQ(shownPage.title, "Sina");
        // The close button is the last element of the page view.
        const OverlayElement& close = shownPage.elements.back();
        ASSERT_EQ(close.image, "Glue/close_normal.png");
        if (backKey)
            EXPECT_TRUE(host.takeBackKey());
        else
            host.press(page, close.button);
        EXPECT_FALSE(view.isShown());
        EXPECT_EQ(view.lastCloseSide(), "bottom");
        EXPECT_FALSE(host.isShowing());
        // Its time limit passes without a trace.
        advance(11);
        PlatformQueue::shared()->pump();
        EXPECT_FALSE(host.isShowing());
        EXPECT_TRUE(recorder.codes.empty());
    }
}

TEST_F(LoginViewTest, PageThatDoesNotLoadSaysTheLoginFailed)
{
    FakeRouteFault drop;
    // The connection is dropped, so the page never loads and a login failure alert is shown.
    drop.dropConnection = true;
    net.setFault("/oauth2/authorize", drop);
    SinaLoginView view(WeiboConfig::fromSettings());
    view.show();
    ASSERT_TRUE(waitFor([&] { return shown("alert") != 0; }));
    EXPECT_EQ(alertText(), "Login fail");
    // The empty page stays under the alert, without its note, to be closed.
    const int page = view.pageHandle();
    ASSERT_NE(page, 0);
    EXPECT_FALSE(WebLoginView::showsLoadingNote(*host.find(page)));
    EXPECT_LT(page, shown("alert"));
    host.press(shown("alert"), 0);
    // Once the alert is dismissed, the back key closes the empty page.
    EXPECT_TRUE(host.takeBackKey());
    EXPECT_FALSE(view.isShown());
    EXPECT_FALSE(host.isShowing());
}

TEST_F(LoginViewTest, LogsCarryNoSecrets)
{
    struct Case {
        const char* text;
        const char* redacted;
    };
    // Values of code, client_secret, access_token and openkey become "***" in queries, fragments
    // and JSON, including a value with an escaped quote and a numeric one. Keys that merely end in
    // "code", such as qrcode and error_code, are left alone.
    const Case cases[] = {
        {"http://h/cb?code=ABC&state=1", "http://h/cb?code=***&state=1"},
        {"http://h/cb?qrcode=1&error_code=21330", "http://h/cb?qrcode=1&error_code=21330"},
        {"client_id=1&client_secret=abc&code=C", "client_id=1&client_secret=***&code=***"},
        {R"({"access_token":"T","uid":"1"})", R"({"access_token":"***","uid":"1"})"},
        {R"({"access_token" : "T\"x", "code": 5})", R"({"access_token" : "***", "code": ***})"},
        {"#access_token=T&expires_in=1&openid=O&openkey=K", "#access_token=***&expires_in=1&openid=O&openkey=***"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SecretRedaction::redact(c.text), c.redacted) << c.text;
}

// The page's title bar, close button and web view on each screen size: the
// first network's page takes the 4-inch phones' extra width, the second's
// stays 480 points wide.
TEST_F(LoginViewTest, PageLayoutOnEachScreenSize)
{
    struct Case {
        int pixelsWide, pixelsHigh;
        bool second;
        float screenWidth;
        ShareRect bar, close, web;
    };
    // On the 1136-pixel phone the first network's page uses all 568 points while the second stays
    // 480 wide; on the 1024 by 768 screen both use the full width and an 80-point bar.
    const Case cases[] = {
        {960, 640, false, 480, {0, 0, 480, 40}, {430, 0, 50, 40}, {0, 40, 480, 277}},
        {1136, 640, false, 568, {0, 0, 568, 40}, {518, 0, 50, 40}, {0, 40, 568, 277}},
        {1136, 640, true, 568, {0, 0, 480, 40}, {430, 0, 50, 40}, {0, 40, 480, 277}},
        {1024, 768, false, 1024, {0, 0, 1024, 80}, {924, 0, 100, 80}, {0, 80, 1024, 682}},
        {1024, 768, true, 1024, {0, 0, 1024, 80}, {924, 0, 100, 80}, {0, 80, 1024, 682}},
    };
    // Turns an element's position and size into a rectangle, so whole boxes compare in one check.
    auto boxOf = [](const OverlayElement& e) { return ShareRect{e.x, e.y, e.width, e.height}; };
    struct AdapterReset {
        ~AdapterReset() { CPlatfromSizeAdapter::purge(); }
    } reset;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pixelsWide) + (c.second ? " second" : " first"));
        CPlatfromSizeAdapter::initWithScreenSize(c.pixelsWide, c.pixelsHigh);
        const WeiboConfig config = WeiboConfig::fromSettings();
        std::unique_ptr<WebLoginView> page;
        if (c.second)
            page = std::make_unique<TencentLoginView>(config);
        else
            page = std::make_unique<SinaLoginView>(config);
        page->show();
        // The page view may appear only after a delay, so its handle is waited for.
        ASSERT_TRUE(waitFor([&] { return page->pageHandle() != 0; }));
        const OverlayView& view = *host.find(page->pageHandle());
        EXPECT_EQ(view.layoutWidth, c.screenWidth);
        EXPECT_EQ(view.pushFrom, OverlaySide::kTop);
        EXPECT_EQ(view.pushEasing, OverlayEasing::kEaseIn);
        EXPECT_FLOAT_EQ(view.pushSeconds, 0.1f);
        ASSERT_GE(view.elements.size(), 3u);
        // The web view is the first element, the title bar is third from last and the close button
        // is last.
        EXPECT_EQ(boxOf(view.elements.front()), c.web);
        const OverlayElement& close = view.elements.back();
        EXPECT_EQ(close.image, "Glue/close_normal.png");
        // The close button is bound to the last entry in the view's button list.
        EXPECT_EQ(close.button, static_cast<int>(view.buttons.size()) - 1);
        EXPECT_EQ(boxOf(close), c.close);
        const OverlayElement& bar = view.elements[view.elements.size() - 3];
        EXPECT_EQ(bar.image, "Glue/share_topbg.png");
        EXPECT_EQ(boxOf(bar), c.bar);
        // The close button slides the page away downwards.
        const int handle = page->pageHandle();
        host.press(handle, close.button);
        // Pressing close records a reveal toward the bottom side as the host's latest history
        // entry.
        EXPECT_EQ(host.history().back(), "reveal " + std::to_string(handle) + " " +
                                             std::to_string(static_cast<int>(OverlaySide::kBottom)));
    }
}
