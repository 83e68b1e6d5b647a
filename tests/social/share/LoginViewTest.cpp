#include "ShareFixture.h"

#include "weibo/SecretRedaction.h"
#include "weibo/SinaLoginView.h"
#include "weibo/TencentFragment.h"
#include "weibo/TencentLoginView.h"
#include "weibo/WeiboConfig.h"

namespace {

struct CodeRecorder : SinaLoginViewDelegate {
    void didReceiveAuthorizeCode(const std::string& code) override { codes.push_back(code); }
    std::vector<std::string> codes;
};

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
        EXPECT_TRUE(view.shouldStartLoad(c.url));
        EXPECT_EQ(view.isShown(), !c.closes);
        EXPECT_EQ(recorder.codes, c.code ? std::vector<std::string>{c.code} : std::vector<std::string>{});
        if (c.closes) {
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
    view.shouldStartLoad("https://other.example/#access_token=EVIL&expires_in=1&openid=O&openkey=K&nick=x");
    view.shouldStartLoad(redirect + "?access_token=INQUERY");
    EXPECT_TRUE(view.isShown());
    view.shouldStartLoad(redirect + "#access_token=T&expires_in=604800&openid=O");
    EXPECT_FALSE(view.isShown());
    EXPECT_EQ(recorder.texts, std::vector<std::string>{"T&expires_in=604800&openid=O"});
}

TEST_F(LoginViewTest, FragmentTable)
{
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
        out.accessToken = "kept";
        EXPECT_FALSE(TencentFragment::parse(exact, out));
        EXPECT_EQ(out.accessToken, "kept");
    }
}

TEST_F(LoginViewTest, LoadingNoteEndsAtThePageTimeLimitWhileThePageGoesOn)
{
    FakeRouteFault slow;
    slow.delayMs = 400;
    net.setFault("/oauth2/authorize", slow);
    SinaLoginView view(WeiboConfig::fromSettings());
    view.show();
    ASSERT_NE(shown("progress"), 0);
    advance(9);
    PlatformQueue::shared()->pump();
    EXPECT_NE(shown("progress"), 0);
    advance(1);
    PlatformQueue::shared()->pump();
    EXPECT_EQ(shown("progress"), 0);
    ASSERT_TRUE(waitFor([&] { return shown("weblogin") != 0; }));
    EXPECT_TRUE(view.isShown());

    view.onButtonClose();
    EXPECT_EQ(shown("weblogin"), 0);
    EXPECT_EQ(view.lastCloseSide(), "bottom");
}

TEST_F(LoginViewTest, PageThatDoesNotLoadSaysTheLoginFailed)
{
    FakeRouteFault drop;
    drop.dropConnection = true;
    net.setFault("/oauth2/authorize", drop);
    SinaLoginView view(WeiboConfig::fromSettings());
    view.show();
    ASSERT_TRUE(waitFor([&] { return shown("alert") != 0; }));
    EXPECT_EQ(alertText(), "Login fail");
    EXPECT_EQ(shown("progress"), 0);
    EXPECT_EQ(shown("weblogin"), 0);
}

TEST_F(LoginViewTest, LogsCarryNoSecrets)
{
    struct Case {
        const char* text;
        const char* redacted;
    };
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
