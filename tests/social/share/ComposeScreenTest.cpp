#include "ShareFixture.h"

#include "weibo/ComposeScreen.h"

#include "platform/KSLifecycleDelegate.h"
#include "platform/linux/KSSDLEventPump.h"
#include "platform/linux/KSSDLWindowSurface.h"

#include <SDL.h>

#include <cstdlib>

using ComposeScreenTest = ShareTest;

TEST_F(ComposeScreenTest, CounterCountsUtf16Units)
{
    struct Case {
        std::string text;
        const char* counter;
        bool red;
    };
    const Case cases[] = {
        {"", "140", false},
        {std::string(140, 'a'), "0", false},
        {std::string(150, 'a'), "-10", true},
        {"张三李四", "136", false},
        {"\xF0\x9F\x98\x80", "138", false},  // one character outside the basic plane counts 2
    };
    for (const Case& c : cases) {
        ComposeScreen screen(0, dataFile("game.jpg"), c.text);
        screen.show();
        EXPECT_EQ(screen.counterText(), c.counter) << c.text;
        EXPECT_EQ(screen.counterIsRed(), c.red) << c.text;
        EXPECT_NE(host.find(screen.handle())->message.find(std::string("[") + c.counter + "]"), std::string::npos);
    }
}

TEST_F(ComposeScreenTest, TypingEditsAtTheCaretAndKeepsPairsWhole)
{
    ComposeScreen screen(0, dataFile("game.jpg"), "ab\xF0\x9F\x98\x80");
    screen.show();
    screen.deleteBackward();
    EXPECT_EQ(screen.text(), "ab");
    screen.insertText("张", 3);
    screen.setCaret(1);
    screen.insertText("x", 1);
    EXPECT_EQ(screen.text(), "axb张");
    EXPECT_EQ(screen.counterText(), "136");
}

TEST_F(ComposeScreenTest, PickedFriendIsInsertedAtTheCaret)
{
    saveLogin();
    ComposeScreen screen(0, dataFile("game.jpg"), "abcdef");
    screen.show();
    screen.setCaret(3);
    screen.onButtonAt();
    ASSERT_NE(screen.picker(), nullptr);
    EXPECT_EQ(shown("compose"), 0);
    FriendPicker* picker = screen.picker();
    picker->searchTextDidChange("b");
    picker->searchTextDidChange("bo");
    ASSERT_TRUE(waitFor([&] { return !picker->rowTitles().empty(); }));
    EXPECT_EQ(picker->rowTitles(), std::vector<std::string>{"bob"});
    EXPECT_TRUE(waitFor([&] { return net.requestsTo("/2/search/suggestions/at_users.json").size() == 2; }));
    host.press(picker->handle(), 0);
    EXPECT_EQ(screen.text(), "abc@bobdef");
    EXPECT_NE(shown("compose"), 0);
}

TEST_F(ComposeScreenTest, AnswersForAnOlderSearchTextAreIgnored)
{
    saveLogin();
    FriendPicker picker(0);
    picker.show();
    FakeRouteFault slow;
    slow.delayMs = 300;
    slow.times = 1;
    net.setFault("/2/search/suggestions/at_users.json", slow);
    picker.searchTextDidChange("小");    // slow answer: 小明, 小红
    picker.searchTextDidChange("小红");  // quick answer: 小红
    ASSERT_TRUE(waitFor([&] { return net.requestsTo("/2/search/suggestions/at_users.json").size() == 2 &&
                                     !picker.rowTitles().empty(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    PlatformQueue::shared()->pump();
    EXPECT_EQ(picker.rowTitles(), std::vector<std::string>{"小红"});
}

TEST_F(ComposeScreenTest, SendWithAndWithoutFollow)
{
    saveLogin();
    writeFile(dataFile("game.jpg"), "SCREENSHOT");
    for (bool follow : {true, false}) {
        SCOPED_TRACE(follow);
        net.clearRequests();
        ComposeScreen screen(0, dataFile("game.jpg"), follow ? "with follow" : "without follow");
        screen.show();
        if (!follow)
            host.press(screen.handle(), ComposeScreen::kButtonFollow);
        EXPECT_EQ(screen.follows(), follow);
        host.press(screen.handle(), ComposeScreen::kButtonSend);
        EXPECT_NE(shown("progress"), 0);
        ASSERT_TRUE(waitFor([&] { return alertText() == "Send success"; }));
        EXPECT_EQ(shown("progress"), 0);
        if (follow) {
            ASSERT_TRUE(waitFor([&] { return net.requestsTo("/2/friendships/create.json").size() == 1; }));
        }
        EXPECT_EQ(net.requestsTo("/2/statuses/upload.json").size(), 1u);
        EXPECT_EQ(net.requestsTo("/2/friendships/create.json").size(), follow ? 1u : 0u);
        host.press(shown("alert"), 0);
        EXPECT_FALSE(screen.isShown());
        EXPECT_EQ(shown("compose"), 0);
    }
    ASSERT_EQ(net.state().posts().size(), 2u);
    EXPECT_EQ(net.state().posts()[1].text, "without follow");
    EXPECT_EQ(net.state().posts()[1].picture, "SCREENSHOT");
    ASSERT_EQ(net.state().follows().size(), 1u);
    EXPECT_EQ(net.state().follows()[0].target, "Vantorel");
}

TEST_F(ComposeScreenTest, ExpiredTokenLeadsToTheLoginPageAndKeepsTheText)
{
    settings->loadText(R"({"device": {"language": "zh-Hans"}})");
    saveLogin("旧名");
    net.state().expireToken(FakeNetworkState::Network::First, store.savedToken);
    writeFile(dataFile("game.jpg"), "SCREENSHOT");
    ComposeScreen screen(0, dataFile("game.jpg"), "my text");
    screen.show();
    EXPECT_EQ(screen.userNick(), "旧名");
    host.press(screen.handle(), ComposeScreen::kButtonFollow);
    host.press(screen.handle(), ComposeScreen::kButtonSend);
    ASSERT_TRUE(waitFor([&] { return !alertText().empty(); }));
    EXPECT_EQ(alertText(), "token过期");
    ASSERT_TRUE(waitFor([&] { return shown("weblogin") != 0; }));
    EXPECT_FALSE(screen.sina()->hasToken());

    host.press(shown("weblogin"), 1);  // 小红 logs in
    ASSERT_TRUE(waitFor([&] { return screen.userNick() == "小红"; }));
    EXPECT_EQ(screen.text(), "my text");
    EXPECT_EQ(store.savedUid, "1002");
    host.press(screen.handle(), ComposeScreen::kButtonSend);
    ASSERT_TRUE(waitFor([&] { return alertText() == "Send success"; }));
    EXPECT_EQ(net.state().posts().back().uid, "1002");
    EXPECT_EQ(net.state().posts().back().text, "my text");
}

TEST_F(ComposeScreenTest, EmptyPicturePathLeavesNoOverlay)
{
    saveLogin();
    ComposeScreen screen(0, "", "text");
    screen.show();
    host.press(screen.handle(), ComposeScreen::kButtonSend);
    EXPECT_EQ(shown("progress"), 0);
    EXPECT_EQ(alertText(), "Send Fail");
    PlatformQueue::shared()->pump();
    EXPECT_TRUE(net.requests().empty());
}

TEST_F(ComposeScreenTest, TypedKeysReachTheScreenAndThenThePicker)
{
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (!driver && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::unique_ptr<kestrel::KSSDLWindowSurface> window(kestrel::KSSDLWindowSurface::create("test", 320, 200));
    if (!driver)
        unsetenv("SDL_VIDEODRIVER");
    if (!window)
        GTEST_SKIP() << "no SDL window";
    kestrel::KSLifecycleDelegate lifecycle;
    kestrel::KSSDLEventPump pump(*window, lifecycle);
    auto type = [&](const char* text) {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        SDL_strlcpy(event.text.text, text, sizeof event.text.text);
        pump.handleEvent(event);
    };
    auto backspace = [&] {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = SDLK_BACKSPACE;
        pump.handleEvent(event);
    };

    saveLogin();
    ComposeScreen screen(0, dataFile("game.jpg"), "ab");
    screen.show();
    type("好");
    type("c");
    backspace();
    EXPECT_EQ(screen.text(), "ab好");
    host.press(screen.handle(), ComposeScreen::kButtonKeyboard);
    type("x");
    EXPECT_EQ(screen.text(), "ab好") << "the keyboard is off";
    host.press(screen.handle(), ComposeScreen::kButtonKeyboard);

    screen.onButtonAt();
    type("bo");
    EXPECT_EQ(screen.picker()->searchText(), "bo");
    EXPECT_EQ(screen.text(), "ab好");
    host.press(screen.picker()->handle(), static_cast<int>(screen.picker()->rowTitles().size()));  // close
    type("!");
    EXPECT_EQ(screen.text(), "ab好!");
}

TEST_F(ComposeScreenTest, ALoginInsideThePickerReachesTheComposeScreen)
{
    saveLogin("旧名");
    ComposeScreen screen(0, dataFile("game.jpg"), "hi ");
    screen.show();
    screen.onButtonAt();
    FriendPicker* picker = screen.picker();
    FakeRouteFault expired;
    expired.status = 401;
    expired.body = R"({"error":"expired_token","error_code":21327})";
    expired.times = 1;
    net.setFault("/2/search/suggestions/at_users.json", expired);
    picker->searchTextDidChange("bob");
    ASSERT_TRUE(waitFor([&] { return shown("weblogin") != 0; }));
    EXPECT_EQ(alertText(), "expired token");
    host.press(shown("weblogin"), 1);  // 小红
    ASSERT_TRUE(waitFor([&] { return picker->didReLogin(); }));
    picker->searchTextDidChange("bo");
    ASSERT_TRUE(waitFor([&] { return !picker->rowTitles().empty(); }));
    host.press(picker->handle(), 0);
    EXPECT_EQ(screen.text(), "hi @bob");
    EXPECT_EQ(screen.userNick(), "小红");
}
