/*
 * Tests the TencentWeibo client the same way: TencentRecorder collects delegate calls as strings
 * while the fake network answers login, upload, search and error cases. A login through the page
 * is kept in the user defaults with the token enciphered and the file limited to its owner, so a
 * client made later starts logged in. Route faults replace the answer body, which lets the search
 * and error tests feed exact JSON and compare the events or texts that come out.
 */
#include "ShareFixture.h"

#include "weibo/TencentWeibo.h"

#include <filesystem>

namespace {

struct TencentRecorder : TencentDelegate {
    void tencentDidLogin(TencentWeibo&) override { events.push_back("login"); }
    void tencentLoginFail(TencentWeibo&) override { events.push_back("login fail"); }
    void tencentDidUpload(TencentWeibo&) override { events.push_back("upload"); }
    void tencentUploadFail(TencentWeibo&) override { events.push_back("upload fail"); }
    void tencentDidSearch(TencentWeibo&, const Json::Value& users, const std::string&) override
    {
        events.push_back("search " + std::to_string(users.size()));
    }
    void tencentSearchFail(TencentWeibo&, const std::string&) override { events.push_back("search fail"); }
    std::vector<std::string> events;
};

} // namespace

using TencentWeiboTest = ShareTest;

TEST_F(TencentWeiboTest, LoginThroughThePageIsKeptInTheUserDefaults)
{
    {
        TencentWeibo client;
        TencentRecorder recorder;
        client.setDelegate(&recorder);
        EXPECT_FALSE(client.IsLogin());
        client.Login();
        ASSERT_TRUE(waitFor([&] { return loadedLoginPage() != 0; }));
        EXPECT_EQ(host.find(loadedLoginPage())->title, "Tencent");
        host.press(loadedLoginPage(), 0);
        ASSERT_TRUE(waitFor([&] { return !recorder.events.empty(); }));
        EXPECT_EQ(recorder.events, std::vector<std::string>{"login"});
        EXPECT_EQ(client.openId(), "op1001");
        EXPECT_EQ(client.nick(), "小明");
    }
    // The first client is gone by here, so rereading the file shows the login reached the disk and
    // not just memory.
    AppUserDefaults reread(defaults->path());
    EXPECT_EQ(reread.getString(TencentWeibo::kOpenIdDefault), "op1001");
    EXPECT_EQ(reread.getString(TencentWeibo::kNickDefault), "小明");
    EXPECT_GT(reread.getInteger(TencentWeibo::kExpiresDefault), 0);
    const std::string stored = reread.getString(TencentWeibo::kTokenDefault);
    EXPECT_EQ(stored.compare(0, 3, "x1:"), 0) << "the token is kept enciphered";
    // Of the file's permission bits only owner read and write may remain.
    EXPECT_EQ(std::filesystem::status(defaults->path()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    TencentWeibo again;
    // A client made after the first one ends reads the saved login and counts as logged in.
    EXPECT_TRUE(again.IsLogin());

    writeFile(dataFile("game.jpg"), "PIC");
    TencentRecorder recorder;
    again.setDelegate(&recorder);
    again.Upload("hello", "0", "0", dataFile("game.jpg"));
    // The first upload has to finish before the repeat is sent, so the repeat is seen as one.
    ASSERT_TRUE(waitFor([&] { return recorder.events.size() == 1; }));
    again.Upload("hello", "0", "0", dataFile("game.jpg"));  // repeated: errcode 13
    ASSERT_TRUE(waitFor([&] { return recorder.events.size() == 2; }));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"upload", "upload fail"}));
    EXPECT_EQ(again.GetErrorInfo(), "Repeat conetnt");
    EXPECT_FALSE(again.IsNeedRelogin());
    // Only the first upload became a post; the repeat was refused.
    ASSERT_EQ(net.state().posts().size(), 1u);
    EXPECT_EQ(net.state().posts()[0].picture, "PIC");
}

TEST_F(TencentWeiboTest, UnreadableLoginResultFails)
{
    TencentWeibo client;
    TencentRecorder recorder;
    client.setDelegate(&recorder);
    // An answer whose first field has no name and an empty answer both fail, and neither leaves a
    // token in the defaults.
    client.didReceiveAccessToken("T&expires_in=1&openid=O");
    client.didReceiveAccessToken("");
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"login fail", "login fail"}));
    EXPECT_FALSE(defaults->has(TencentWeibo::kTokenDefault));
}

TEST_F(TencentWeiboTest, SearchAnswers)
{
    struct Case {
        const char* body;
        std::vector<std::string> events;
    };
    // Errcode 0 without data gives no event, a nonzero errcode fails, no errcode with data gives a
    // fail then the result, and an empty info list or null data fails.
    const Case cases[] = {
        {R"({"errcode":0,"detailerrinfo":{}})", {}},
        {R"({"errcode":36,"detailerrinfo":{}})", {"search fail"}},
        {R"({"detailerrinfo":{},"data":{"info":[{"name":"a","nick":"A"}]}})", {"search fail", "search 1"}},
        {R"({"errcode":0,"data":{"info":[{"name":"a","nick":"A"},{"name":"b","nick":"B"}]}})", {"search 2"}},
        {R"({"errcode":0,"data":{"info":[]}})", {"search fail"}},
        {R"({"errcode":0,"data":null,"msg":"info"})", {"search fail"}},
        {R"({"errcode":0,"msg":"ok"})", {}},
    };
    TencentWeibo client;
    TencentRecorder recorder;
    client.setDelegate(&recorder);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        FakeRouteFault fault;
        fault.body = c.body;
        net.setFault("/api/friends/match_nick_tips", fault);
        recorder.events.clear();
        const size_t before = net.requestsTo("/api/friends/match_nick_tips").size();
        // runNextAnswer must succeed before the events are compared, which rows expecting no event
        // rely on.
        ASSERT_TRUE(runNextAnswer([&] { client.SearchUsers("a"); }));
        EXPECT_GT(net.requestsTo("/api/friends/match_nick_tips").size(), before);
        EXPECT_EQ(recorder.events, c.events);
    }
}

TEST_F(TencentWeiboTest, ErrorTexts)
{
    struct Case {
        const char* code;
        const char* language;
        const char* text;
        bool relogin;
    };
    // Codes 36 and 39 ask for relogin while 41, 34 and 13 do not; 39 has no text, and the language
    // picks Simplified, Traditional or English.
    const Case cases[] = {
        {"36", "zh-Hans", "accesstoken非法", true},
        {"41", "en", "Unknow auth error", false},
        {"39", "en", "", true},
        {"34", "zh-Hant", "appkey和accesstoken不匹配", false},
        {"13", "zh-Hant", "重複發表", false},
    };
    writeFile(dataFile("game.jpg"), "PIC");
    TencentWeibo client;
    TencentRecorder recorder;
    client.setDelegate(&recorder);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        FakeRouteFault fault;
        // ret 3 with the row's errcode makes the upload answer a failure.
        fault.body = std::string(R"({"ret":3,"errcode":)") + c.code + "}";
        net.setFault("/api/t/add_pic", fault);
        settings->loadText(std::string(R"({"device": {"language": ")") + c.language + "\"}}");
        recorder.events.clear();
        client.Upload("t", "0", "0", dataFile("game.jpg"));
        ASSERT_TRUE(waitFor([&] { return !recorder.events.empty(); }));
        EXPECT_EQ(client.GetErrorInfo(), c.text);
        EXPECT_EQ(client.IsNeedRelogin(), c.relogin);
    }
}
