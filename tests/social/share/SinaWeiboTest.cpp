/*
 * Tests the SinaWeibo client against the fixture's fake network, store and user defaults: reading
 * a saved login, the web-view login with its authorize, token and profile requests, uploads, user
 * search and error texts. SinaRecorder turns each delegate call into a short string, so a test
 * compares the whole sequence of events. A login writes uid, token and expiry to the store and the
 * nick with its uid to the user defaults; a failed step leaves the earlier login in all three
 * places. Requests finish off the test thread, so tests wait on recorder events or on
 * requestsUnderWay before checking.
 */
#include "ShareFixture.h"

#include "weibo/SinaWeibo.h"
#include "weibo/UrlEscape.h"

#include <httplib.h>

#include <json/json.h>

#include <thread>

namespace {

// Records what the client reports.
struct SinaRecorder : SinaDelegate {
    void sinaDidLogin(SinaWeibo&) override { events.push_back("login"); }
    void sinaLoginFail(SinaWeibo&) override { events.push_back("login fail"); }
    void sinaDidUpload(SinaWeibo&) override { events.push_back("upload"); }
    void sinaUploadFail(SinaWeibo&) override { events.push_back("upload fail"); }
    void sinaDidSearch(SinaWeibo&, const Json::Value& users, const std::string& keyword) override
    {
        // The event holds the keyword and the number of users, so one string checks both what was
        // searched and how many came back.
        events.push_back("search " + keyword + " " + std::to_string(users.size()));
    }
    void sinaSearchFail(SinaWeibo&, const std::string& keyword) override { events.push_back("search fail " + keyword); }
    std::vector<std::string> events;
};

} // namespace

using SinaWeiboTest = ShareTest;

TEST_F(SinaWeiboTest, SavedLoginTable)
{
    struct Case {
        const char* uid;
        const char* token;
        const char* expires;
        const char* profileName;
        const char* savedNick;  // null: no "SINA_Nick"
        const char* savedFor;   // its "SINA_UID"
        bool loggedIn;
        const char* nick;
        int expiresIn;
    };
    // A profile name wins over a saved nick, a saved nick counts only when saved for the same uid,
    // and without a nick, token, uid or expiry there is no login; an empty expiry reads as 0.
    const Case cases[] = {
        {"1001", "T", "3600", "", "小明", "1001", true, "小明", 3600},  // no profile name: the saved one
        {"1002", "T", "3600", "", "小明", "1001", false, "", 3600},     // another account's: none
        {"1001", "T", "3600", "Profile", "Saved", "1001", true, "Profile", 3600},
        {"1001", "T", "", "Profile", nullptr, "", false, "Profile", 0},  // no expiry: the page
        {"1001", "", "3600", "Profile", nullptr, "", false, "Profile", 3600},
        {"", "T", "3600", "Profile", nullptr, "", false, "Profile", 3600},
        {"1001", "T", "3600", "", nullptr, "", false, "", 3600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.uid) + "/" + c.token + "/" + c.expires + "/" + c.profileName);
        // Both nick keys are removed each round so a row without a saved nick cannot see the
        // previous row's.
        defaults->remove(SinaWeibo::kNickDefault);
        defaults->remove(SinaWeibo::kNickUidDefault);
        if (c.savedNick) {
            defaults->setString(SinaWeibo::kNickDefault, c.savedNick);
            defaults->setString(SinaWeibo::kNickUidDefault, c.savedFor);
        }
        store.savedUid = c.uid;
        store.savedToken = c.token;
        store.savedExpires = c.expires;
        store.profileName = c.profileName;
        // Made after the store and defaults are filled, so it starts from this row's saved state.
        SinaWeibo client;
        EXPECT_EQ(client.IsLogin(), c.loggedIn);
        EXPECT_EQ(client.nick(), c.nick);
        EXPECT_EQ(client.expiresIn(), c.expiresIn);

        SinaRecorder recorder;
        client.setDelegate(&recorder);
        // With a saved login, Login reports login at once and leaves the page hidden; without one
        // it shows the page and reports nothing yet.
        client.Login();
        EXPECT_EQ(client.loginView().isShown(), !c.loggedIn);
        EXPECT_EQ(recorder.events, c.loggedIn ? std::vector<std::string>{"login"} : std::vector<std::string>{});
    }
}

TEST_F(SinaWeiboTest, FullLoginThroughTheWebView)
{
    SinaWeibo client;
    SinaRecorder recorder;
    client.setDelegate(&recorder);
    client.Login();
    ASSERT_TRUE(waitFor([&] { return loadedLoginPage() != 0; }));
    const OverlayView* page = host.find(loadedLoginPage());
    EXPECT_EQ(page->title, "Sina");
    ASSERT_EQ(page->buttons.size(), 5u);  // four accounts and the close button
    EXPECT_EQ(page->buttons[0], "登录: 小明");
    ASSERT_EQ(net.requestsTo("/oauth2/authorize").size(), 1u);
    // The authorize target carries the client id, the escaped redirect, response_type=code and
    // display=mobile, in that order.
    EXPECT_EQ(net.requestsTo("/oauth2/authorize")[0].target,
              "/oauth2/authorize?client_id=2804633101&redirect_uri=" + UrlEscape::encode(net.baseUrl() + "/sina2/callback") +
                  "&response_type=code&display=mobile");

    // Pressing the first account answers the page; the client then exchanges the code and fetches
    // the profile, and only after that the login event comes.
    host.press(loadedLoginPage(), 0);
    ASSERT_TRUE(waitFor([&] { return !recorder.events.empty(); }));
    EXPECT_EQ(recorder.events, std::vector<std::string>{"login"});
    EXPECT_FALSE(client.loginView().isShown());
    EXPECT_EQ(client.loginView().lastCloseSide(), "top");
    EXPECT_EQ(shown("weblogin"), 0);
    EXPECT_EQ(shown("progress"), 0);

    const auto token = net.requestsTo("/oauth2/access_token");
    ASSERT_EQ(token.size(), 1u);
    // The code is read back from the token request because the fake network issued it; the form
    // body must then match exactly, with the redirect escaped as in the authorize target.
    const std::string code = token[0].params.find("code")->second;
    EXPECT_EQ(token[0].body, "client_id=2804633101&client_secret=7cf7857a58b06d7bfa6247fb4d88129f"
                             "&grant_type=authorization_code&code=" + code + "&redirect_uri=" +
                                 UrlEscape::encode(net.baseUrl() + "/sina2/callback"));
    const auto show = net.requestsTo("/2/users/show.json");
    ASSERT_EQ(show.size(), 1u);
    // The profile request uses the newly saved token and the uid from the token answer.
    EXPECT_EQ(show[0].target, "/2/users/show.json?source=2804633101&access_token=" + store.savedToken + "&uid=1001");

    EXPECT_EQ(store.savedUid, "1001");
    // The saved expiry is the fake network's token life written as decimal seconds.
    EXPECT_EQ(store.savedExpires, std::to_string(FakeNetwork::kTokenLifeSeconds));
    EXPECT_EQ(net.state().tokenState(FakeNetworkState::Network::First, store.savedToken, nullptr),
              FakeNetworkState::TokenState::Valid);
    EXPECT_EQ(defaults->getString(SinaWeibo::kNickDefault), "小明");
    EXPECT_EQ(defaults->getString(SinaWeibo::kNickUidDefault), "1001");
    EXPECT_TRUE(client.IsLogin());
}

TEST_F(SinaWeiboTest, TheLoginPageGetsNoEarlierCookie)
{
    // A page host that sets a cookie and shows the cookies it receives.
    httplib::Server page;
    page.Get("/set", [](const httplib::Request&, httplib::Response& response) {
        response.set_header("Set-Cookie", "account=earlier; Path=/");
        response.set_content("set", "text/plain");
    });
    page.Get("/oauth2/authorize", [](const httplib::Request& request, httplib::Response& response) {
        response.set_content("<title>" + request.get_header_value("Cookie") + "</title>", "text/html");
    });
    // bind_to_any_port picks a free port, and the serving thread must be stopped and joined before
    // page goes out of scope.
    const int port = page.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { page.listen_after_bind(); });
    const std::string base = "http://127.0.0.1:" + std::to_string(port);
    // Pointing apiBase at this server makes the client's authorize page load from it.
    settings->loadText(R"({"microblog": {"apiBase": ")" + base + R"("}})");

    WebView earlier;
    earlier.loadRequest(base + "/set");
    ASSERT_TRUE(waitFor([&] { return !earlier.isLoading(); }));
    earlier.loadRequest(base + "/oauth2/authorize");
    ASSERT_TRUE(waitFor([&] { return !earlier.isLoading(); }));
    // The earlier web view shows the server does send the cookie back on a second load, so the
    // check below means something.
    EXPECT_EQ(HtmlForms::title(earlier.pageText()), "account=earlier");

    SinaWeibo client;
    client.Login();
    ASSERT_TRUE(waitFor([&] { return loadedLoginPage() != 0; }));
    // The server puts the received Cookie header into the page title, so an empty message on the
    // login page means it carried no cookie.
    EXPECT_EQ(host.find(loadedLoginPage())->message, "");
    EXPECT_TRUE(CookieStore::shared()->list().empty());
    page.stop();
    serving.join();
}

TEST_F(SinaWeiboTest, UploadAnswers)
{
    saveLogin();
    writeFile(dataFile("game.jpg"), "JPEG-BYTES");
    struct Case {
        FakeRouteFault fault;
        const char* event;
        const char* code;
    };
    FakeRouteFault repeated;
    repeated.status = 400;
    repeated.body = R"({"error":"repeat content","error_code":20019,"request":"/2/statuses/upload.json"})";
    FakeRouteFault empty;
    empty.emptyBody = true;
    FakeRouteFault dropped;
    dropped.dropConnection = true;
    // A normal answer, a 400 with error_code 20019, an empty body and a dropped connection; only
    // the 400 leaves an error code on the client.
    const Case cases[] = {
        {FakeRouteFault{}, "upload", ""},
        {repeated, "upload fail", "20019"},
        {empty, "upload fail", ""},
        {dropped, "upload fail", ""},
    };
    SinaWeibo client;
    SinaRecorder recorder;
    client.setDelegate(&recorder);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event + std::string(" ") + c.code);
        // The empty default fault lets the route answer normally, and each later fault replaces
        // the previous one.
        net.setFault("/2/statuses/upload.json", c.fault);
        recorder.events.clear();
        // Numbered texts tell the posts apart, so the check after the loop can find the first.
        client.Upload("text " + std::to_string(++n), "0", "0", dataFile("game.jpg"));
        ASSERT_TRUE(waitFor([&] { return !recorder.events.empty(); }));
        EXPECT_EQ(recorder.events, std::vector<std::string>{c.event});
        EXPECT_EQ(client.errorCode(), c.code);
    }
    // The faults replace the answers of posts the network made.
    ASSERT_FALSE(net.state().posts().empty());
    EXPECT_EQ(net.state().posts()[0].text, "text 1");
    EXPECT_EQ(net.state().posts()[0].picture, "JPEG-BYTES");
}

TEST_F(SinaWeiboTest, SearchIsEscapedAndRetriedAfterTimeOuts)
{
    // A 300 ms timeout against a 900 ms stall that applies twice: two tries time out and the third
    // gets through, giving three requests.
    settings->loadText(R"({"microblog": {"timeoutMs": 300}})");
    saveLogin();
    net.state().addUser("1004", "a b张三");
    FakeRouteFault stall;
    stall.delayMs = 900;
    stall.times = 2;
    net.setFault("/2/search/suggestions/at_users.json", stall);
    SinaWeibo client;
    SinaRecorder recorder;
    client.setDelegate(&recorder);
    client.SearchUsers("a b张");
    ASSERT_TRUE(waitFor([&] { return !recorder.events.empty(); }));
    EXPECT_EQ(recorder.events, std::vector<std::string>{"search a b张 1"});
    const auto searches = net.requestsTo("/2/search/suggestions/at_users.json");
    ASSERT_EQ(searches.size(), 3u);
    // The third try carries the keyword percent-escaped, with the space as %20.
    EXPECT_NE(searches[2].target.find("&type=0&q=a%20b%E5%BC%A0"), std::string::npos);
}

TEST_F(SinaWeiboTest, TokenAnswersThatFailReachTheDelegate)
{
    SinaWeibo client;
    SinaRecorder recorder;
    client.setDelegate(&recorder);
    FakeRouteFault dropped;
    dropped.dropConnection = true;
    net.setFault("/oauth2/access_token", dropped);
    // A dropped token answer, an unissued code and an empty code each end in login fail; the empty
    // code fails without any wait.
    client.didReceiveAuthorizeCode("CODE");
    ASSERT_TRUE(waitFor([&] { return !recorder.events.empty(); }));
    net.clearFaults();
    client.didReceiveAuthorizeCode("NOT-ISSUED");  // 400 invalid grant
    ASSERT_TRUE(waitFor([&] { return recorder.events.size() == 2; }));
    client.didReceiveAuthorizeCode("");
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"login fail", "login fail", "login fail"}));
    // store.logins staying 0 shows none of the three failures wrote a login.
    EXPECT_EQ(store.logins, 0);
}

// A share login as 1002 whose token comes but whose profile answer fails: the
// login is taken only with the profile, so 1001's stays as it was, in the
// client, in the saved user defaults and in the store.
TEST_F(SinaWeiboTest, AFailedProfileAnswerLeavesTheEarlierLogin)
{
    FakeRouteFault serverError;
    serverError.status = 500;
    serverError.body = R"({"error":"system error","error_code":10001,"request":"/2/users/show.json"})";
    FakeRouteFault expired;
    expired.status = 400;
    expired.body = R"({"error":"expired_token","error_code":21327,"request":"/2/users/show.json"})";
    FakeRouteFault empty;
    // An empty object and a profile lacking screen_name are both taken as failed profiles, like
    // the 500 and the expired token.
    empty.body = "{}";
    FakeRouteFault nameless;
    nameless.body = R"({"id":1002,"idstr":"1002","name":"小红"})";
    const struct {
        const char* name;
        FakeRouteFault profile;
    } cases[] = {{"500", serverError}, {"expired token", expired}, {"{}", empty}, {"no screen_name", nameless}};
    const std::string search = "/2/search/suggestions/at_users.json";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        saveLogin();
        store.logins = 0;
        defaults->setString(SinaWeibo::kNickDefault, "小明");
        defaults->setString(SinaWeibo::kNickUidDefault, "1001");
        // synchronize writes the defaults file now, so its bytes can be compared after the failed
        // login.
        defaults->synchronize();
        const std::string savedDefaults = readFile(dataFile("user_defaults.json"));
        const std::string earlierToken = store.savedToken;
        SinaWeibo client;
        SinaRecorder recorder;
        client.setDelegate(&recorder);
        ASSERT_TRUE(client.IsLogin());

        net.setFault("/2/users/show.json", c.profile);
        // issueCode makes a real code for 1002, so the token exchange succeeds and only the
        // profile answer fails.
        client.didReceiveAuthorizeCode(net.state().issueCode("1002"));
        // Waiting for requestsUnderWay to reach 0 as well keeps any late answer from changing
        // state while the checks run.
        ASSERT_TRUE(waitFor([&] { return !recorder.events.empty() && client.requestsUnderWay() == 0; }));
        // Faults are cleared so the search below gets a normal answer.
        net.clearFaults();
        EXPECT_EQ(recorder.events, std::vector<std::string>{"login fail"});
        EXPECT_EQ(client.uid(), "1001");
        EXPECT_EQ(client.expiresIn(), 3600);
        EXPECT_TRUE(client.IsLogin());
        EXPECT_EQ(readFile(dataFile("user_defaults.json")), savedDefaults);
        EXPECT_EQ(store.logins, 0);
        EXPECT_EQ(store.savedUid, "1001");
        EXPECT_EQ(store.savedToken, earlierToken);
        EXPECT_EQ(store.savedExpires, "3600");

        // The client still calls with 1001's token.
        const size_t searches = net.requestsTo(search).size();
        client.SearchUsers("bob");
        ASSERT_TRUE(waitFor([&] { return client.requestsUnderWay() == 0; }));
        const auto sent = net.requestsTo(search);
        ASSERT_EQ(sent.size(), searches + 1);
        const auto token = sent.back().params.find("access_token");
        ASSERT_NE(token, sent.back().params.end());
        EXPECT_EQ(token->second, earlierToken);
    }
}

TEST_F(SinaWeiboTest, ErrorTextsByLanguage)
{
    struct Case {
        const char* code;
        const char* language;
        const char* text;
        bool relogin;
    };
    // Full tags such as zh-Hans-CN or zh-Hant-TW pick the text of their script, other languages
    // get English; a code with no text gives an empty string, relogin follows the code alone, and
    // an answer with no code needs no relogin.
    const Case cases[] = {
        {"21327", "zh-Hans-CN", "token过期", true},
        {"21327", "zh-Hant", "token過期", true},
        {"21327", "en", "expired token", true},
        {"21327", "de", "expired token", true},
        {"20019", "zh-Hans", "不能发布相同的微博", false},
        {"20112", "en", "", true},
        {"21330", "zh-Hant-TW", "用戶或授權伺服器拒絕授權訪問", true},
        {"20104", "fr", "Illegal weibo", false},
        {"", "en", "", false},
    };
    saveLogin();
    writeFile(dataFile("game.jpg"), "JPEG-BYTES");
    SinaWeibo client;
    SinaRecorder recorder;
    client.setDelegate(&recorder);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + c.language);
        FakeRouteFault fault;
        fault.status = 400;
        // A row with no code answers {} with no error_code at all.
        fault.body = *c.code ? std::string(R"({"error":"x","error_code":)") + c.code + "}" : "{}";
        net.setFault("/2/statuses/upload.json", fault);
        // Settings are reloaded per row so each upload's error is read under that row's language.
        settings->loadText(std::string(R"({"device": {"language": ")") + c.language + "\"}}");
        recorder.events.clear();
        client.Upload("t", "0", "0", dataFile("game.jpg"));
        ASSERT_TRUE(waitFor([&] { return !recorder.events.empty(); }));
        EXPECT_EQ(client.GetErrorInfo(), c.text);
        EXPECT_EQ(client.IsNeedRelogin(), c.relogin);
    }
}
