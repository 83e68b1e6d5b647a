/*
 * Tests for the compose screen and its friend picker, run against the recording overlay host, the
 * fake network and the platform queue from the share fixture. Each test builds a screen over a
 * picture file and a text, calls show(), presses buttons by index through host.press and types
 * through the screen's own methods, the input dispatcher or SDL events. It then checks the
 * screen's state, the views the host recorded and the requests and posts the fake network kept.
 * Network answers are handed to the platform queue and run only when it is pumped, so waits go
 * through waitFor. Most tests first call saveLogin so that requests carry a valid token.
 */
#include "ShareFixture.h"

#include "CPlatfromSizeAdapter.h"
#include "weibo/ComposeScreen.h"

#include "core/KSIMEDispatcher.h"
#include "platform/KSLifecycleDelegate.h"
#include "platform/linux/KSSDLEventPump.h"

#include "KsOffscreenWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <map>

using ComposeScreenTest = ShareTest;

// The counter shows 140 minus the text's length in UTF-16 units and turns red only below zero. For
// example, 150 ASCII letters give 140 - 150 = -10, and four CJK characters give 136 because each
// is one unit.
TEST_F(ComposeScreenTest, CounterCountsUtf16Units)
{
    // One input text with the counter string and colour it must produce.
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
        // A fresh screen for each case, so no text or counter carries over from the previous case.
        ComposeScreen screen(0, dataFile("game.jpg"), c.text);
        screen.show();
        EXPECT_EQ(screen.counterText(), c.counter) << c.text;
        EXPECT_EQ(screen.counterIsRed(), c.red) << c.text;
        // The counter also appears in the recorded view's message, wrapped in square brackets.
        EXPECT_NE(host.find(screen.handle())->message.find(std::string("[") + c.counter + "]"), std::string::npos);
    }
}

// On each screen size the compose screen's parts stay inside the screen,
// the tapped picture is enlarged over all of it (tag 111) and a tap on it
// shrinks it; the friend picker's ten rows share its list.
TEST_F(ComposeScreenTest, ScreensOnEachScreenSize)
{
    // Screen size in pixels, the expected layout size in points, and where the friend picker's
    // list must start and how tall it must be.
    struct Case {
        int pixelsWide, pixelsHigh;
        float width, height;
        float listTop, listHeight;
    };
    // The two phone sizes are laid out at half the pixel size (960 pixels give 480 points), while
    // the 1024 by 768 screen is laid out at its pixel size with a taller picker list.
    const Case cases[] = {
        {960, 640, 480, 320, 80, 240},
        {1136, 640, 568, 320, 80, 240},
        {1024, 768, 1024, 768, 160, 608},
    };
    // Purges the size adapter when the test ends, including when an ASSERT returns early, so later
    // tests do not inherit the last screen size.
    struct AdapterReset {
        ~AdapterReset() { CPlatfromSizeAdapter::purge(); }
    } reset;
    saveLogin();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pixelsWide);
        // Must run before the screen is built, because the layout is read from the adapter in
        // effect at that point.
        CPlatfromSizeAdapter::initWithScreenSize(c.pixelsWide, c.pixelsHigh);
        ComposeScreen screen(0, dataFile("game.jpg"), "text");
        screen.show();
        const OverlayView* view = host.find(screen.handle());
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->layoutWidth, c.width);
        EXPECT_EQ(view->layoutHeight, c.height);
        // Five controls under the line, a dot between each two.
        std::vector<float> dots;
        for (const OverlayElement& e : view->elements) {
            SCOPED_TRACE(e.image + e.text);
            EXPECT_GE(e.x, 0);
            EXPECT_GE(e.y, 0);
            EXPECT_LE(e.x + e.width, c.width);
            EXPECT_LE(e.y + e.height, c.height);
            if (e.image == "Glue/share_sepdot.png")
                dots.push_back(e.x);
        }
        // Four dots separate the five controls, so the dot count is checked before the dots are
        // indexed.
        ASSERT_EQ(dots.size(), 4u);
        const char* controls[] = {"Glue/share_at_normal.png", "Glue/share_fan_active.png",
                                  "Glue/share_setting_normal.png", "Glue/share_numbg.png", "Glue/share_btn_normal.png"};
        // Each dot must lie between the right edge of the control before it and the left edge of
        // the control after it.
        for (size_t i = 0; i < 4; ++i) {
            // Dereferences the match without checking it, so every named control image has to be
            // present in the view.
            auto box = [&](const char* image) {
                return *std::find_if(view->elements.begin(), view->elements.end(),
                                     [&](const OverlayElement& e) { return e.image == image; });
            };
            const OverlayElement left = box(controls[i]);
            const OverlayElement right = box(controls[i + 1]);
            EXPECT_GE(dots[i], left.x + left.width) << controls[i];
            EXPECT_LE(dots[i], right.x) << controls[i + 1];
        }
        // Tapping the picture enlarges it and puts the keyboard away.
        host.press(screen.handle(), ComposeScreen::kButtonPicture);
        EXPECT_TRUE(screen.pictureEnlarged());
        EXPECT_FALSE(screen.keyboardShown());
        // Fetched again because the press re-records the view, and the previous pointer may no
        // longer show the current elements.
        view = host.find(screen.handle());
        // When enlarged, the last two elements are a sheet covering the whole screen, tagged as
        // the enlarged layer, and the picture on top of it.
        const OverlayElement& sheet = view->elements[view->elements.size() - 2];
        EXPECT_EQ(sheet.tag, ComposeLayout::kEnlargedTag);
        EXPECT_EQ(sheet.width, c.width);
        EXPECT_EQ(sheet.height, c.height);
        const OverlayElement& picture = view->elements.back();
        EXPECT_EQ(picture.image, dataFile("game.jpg"));
        // The picture is inset 3 points on every side, so at 480 by 320 it measures 474 by 314.
        EXPECT_EQ(picture.x, 3);
        EXPECT_EQ(picture.width, c.width - 6);
        EXPECT_EQ(picture.height, c.height - 6);
        host.press(screen.handle(), ComposeScreen::kButtonShrink);
        EXPECT_FALSE(screen.pictureEnlarged());
        // After shrinking, the last element is no longer the enlarged layer.
        EXPECT_NE(host.find(screen.handle())->elements.back().tag, ComposeLayout::kEnlargedTag);

        // Opens the friend picker, which slides in from the right.
        screen.onButtonAt();
        const OverlayView* picker = host.find(screen.picker()->handle());
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->pushFrom, OverlaySide::kRight);
        EXPECT_EQ(picker->pushEasing, OverlayEasing::kEaseIn);
        // The picker's control rectangles are computed for the current screen size, independently
        // of any shown view.
        const FriendPicker::Rects rects = FriendPicker::controlsRect(ShareScreenSize::current());
        EXPECT_EQ(rects.list.y, c.listTop);
        EXPECT_EQ(rects.list.height, c.listHeight);
        // The close button sits flush against the right edge of the screen.
        EXPECT_EQ(rects.close.x + rects.close.width, c.width);
        const int pickerHandle = screen.picker()->handle();
        // With no rows yet, button 0 is the close button; the picker then slides down and out,
        // which the host records as a reveal toward the bottom side.
        host.press(pickerHandle, 0);  // close (no rows yet): slides away downwards
        const std::string slide =
            "reveal " + std::to_string(pickerHandle) + " " + std::to_string(static_cast<int>(OverlaySide::kBottom));
        EXPECT_NE(std::find(host.history().begin(), host.history().end(), slide), host.history().end());
    }
}

TEST_F(ComposeScreenTest, TypingEditsAtTheCaretAndKeepsPairsWhole)
{
    // The text ends in a character outside the basic plane, which takes two UTF-16 units.
    ComposeScreen screen(0, dataFile("game.jpg"), "ab\xF0\x9F\x98\x80");
    screen.show();
    // Deleting backward removes both units of the pair at once, never just one half.
    screen.deleteBackward();
    EXPECT_EQ(screen.text(), "ab");
    // The second argument is the byte length of the UTF-8 text; the caret sits at the end, so this
    // gives "ab张".
    screen.insertText("张", 3);
    // The caret counts UTF-16 units, so 1 places it between 'a' and 'b'.
    screen.setCaret(1);
    screen.insertText("x", 1);
    EXPECT_EQ(screen.text(), "axb张");
    // Four units remain after the edits, so the counter reads 140 - 4 = 136.
    EXPECT_EQ(screen.counterText(), "136");
    // The drawn caret stands after the insertion, also past a pair.
    EditableText drawn("a\xF0\x9F\x98\x80"
                       "b");
    // Caret 3 counts 1 unit for 'a' plus 2 for the pair, so the mark lands just before 'b'.
    drawn.setCaret(3);
    EXPECT_EQ(drawn.withMarkAtCaret("|"), "a\xF0\x9F\x98\x80|b");
}

TEST_F(ComposeScreenTest, PickedFriendIsInsertedAtTheCaret)
{
    saveLogin();
    ComposeScreen screen(0, dataFile("game.jpg"), "abcdef");
    screen.show();
    // The picked name will be inserted after "abc".
    screen.setCaret(3);
    screen.onButtonAt();
    ASSERT_NE(screen.picker(), nullptr);
    FriendPicker* picker = screen.picker();
    // The picker is pushed over the screen, which stays under it.
    EXPECT_EQ(shown("compose"), screen.handle());
    EXPECT_EQ(host.topHandle(), picker->handle());
    // Two quick changes to the search text, both of which reach the network, as the request count
    // below shows.
    picker->searchTextDidChange("b");
    picker->searchTextDidChange("bo");
    ASSERT_TRUE(waitFor([&] { return !picker->rowTitles().empty(); }));
    EXPECT_EQ(picker->rowTitles(), std::vector<std::string>{"bob"});
    // Both search texts produced a request, and only the rows for the latest text are shown.
    EXPECT_TRUE(waitFor([&] { return net.requestsTo("/2/search/suggestions/at_users.json").size() == 2; }));
    // Row 0 is the single match; picking it inserts '@' and the name at the caret and closes the
    // picker, leaving the compose screen up.
    host.press(picker->handle(), 0);
    EXPECT_EQ(screen.text(), "abc@bobdef");
    EXPECT_NE(shown("compose"), 0);
}

// The search bar's cancel empties the text and puts the keyboard away; a
// tap on the search field brings it back.
TEST_F(ComposeScreenTest, PickerCancelPutsTheKeyboardAway)
{
    saveLogin();
    FriendPicker picker(0);
    picker.show();
    // Text is fed through the shared input dispatcher, the path the on-screen keyboard uses.
    kestrel::KSIMEDispatcher* ime = kestrel::KSIMEDispatcher::sharedDispatcher();
    ime->dispatchInsertText("bo", 2);
    EXPECT_EQ(picker.searchText(), "bo");
    const OverlayView* view = host.find(picker.handle());
    ASSERT_NE(view, nullptr);
    // Gives the button index of a caption in the recorded view, or the button count when the
    // caption is missing.
    const auto button = [&](const std::string& caption) {
        const auto found = std::find(view->buttons.begin(), view->buttons.end(), caption);
        return static_cast<int>(found - view->buttons.begin());
    };
    host.press(picker.handle(), button("Cancel"));
    EXPECT_EQ(picker.searchText(), "");
    ime->dispatchInsertText("x", 1);
    // While the keyboard is away, dispatched text does not reach the search field.
    EXPECT_EQ(picker.searchText(), "") << "the keyboard is away";
    view = host.find(picker.handle());
    host.press(picker.handle(), button("Search"));
    ime->dispatchInsertText("x", 1);
    EXPECT_EQ(picker.searchText(), "x");
    // Two search requests in total: typing after the Search tap also queries the network.
    ASSERT_TRUE(waitFor([&] { return net.requestsTo("/2/search/suggestions/at_users.json").size() == 2; }));
}

TEST_F(ComposeScreenTest, AnswersForAnOlderSearchTextAreIgnored)
{
    // Hands the client's answers on to the picker, counting the searches answered.
    struct AnswerCounter : SinaDelegate {
        // Puts itself in place of the picker as the client's delegate, and the destructor gives
        // the role back to the picker. Because the counter is declared after the picker, it is
        // destroyed first, so the client never points at a destroyed counter.
        explicit AnswerCounter(FriendPicker& picker) : picker(picker) { picker.sina().setDelegate(this); }
        ~AnswerCounter() override { picker.sina().setDelegate(&picker); }
        void sinaDidSearch(SinaWeibo& sina, const Json::Value& users, const std::string& keyword) override
        {
            // Counts answers per keyword, then forwards each one unchanged, so the picker still
            // sees every answer.
            ++answered[keyword];
            picker.sinaDidSearch(sina, users, keyword);
        }
        void sinaSearchFail(SinaWeibo& sina, const std::string& keyword) override
        {
            ++answered[keyword];
            picker.sinaSearchFail(sina, keyword);
        }
        FriendPicker& picker;
        std::map<std::string, int> answered;
    };
    saveLogin();
    FriendPicker picker(0);
    picker.show();
    AnswerCounter counter(picker);
    // Holds back the first answer on the search route and lets later ones through at once.
    FakeRouteFault held;
    held.hold = true;
    held.times = 1;
    net.setFault("/2/search/suggestions/at_users.json", held);
    picker.searchTextDidChange("小");  // held answer: 小明, 小红
    // Continues only once the first search is really held, so the second search is sure to be
    // answered first.
    ASSERT_TRUE(waitFor([&] { return net.heldAnswers() == 1; }));
    picker.searchTextDidChange("小红");  // quick answer: 小红
    ASSERT_TRUE(waitFor([&] { return counter.answered["小红"] == 1; }));
    EXPECT_EQ(picker.rowTitles(), std::vector<std::string>{"小红"});
    // The stale answer for the shorter text arrives last; the picker must keep the rows for the
    // current text rather than show two rows.
    net.releaseHeld();
    ASSERT_TRUE(waitFor([&] { return counter.answered["小"] == 1; }));
    EXPECT_EQ(picker.rowTitles(), std::vector<std::string>{"小红"});
}

TEST_F(ComposeScreenTest, SendWithAndWithoutFollow)
{
    saveLogin();
    // Gives the picture file known content, so the uploaded bytes can be compared with the stored
    // post.
    writeFile(dataFile("game.jpg"), "SCREENSHOT");
    // The screen starts with following switched on; the follow button switches it off.
    for (bool follow : {true, false}) {
        SCOPED_TRACE(follow);
        // Clears the recorded requests so the counts below cover only this iteration.
        net.clearRequests();
        ComposeScreen screen(0, dataFile("game.jpg"), follow ? "with follow" : "without follow");
        screen.show();
        if (!follow)
            host.press(screen.handle(), ComposeScreen::kButtonFollow);
        EXPECT_EQ(screen.follows(), follow);
        host.press(screen.handle(), ComposeScreen::kButtonSend);
        // A progress view stays up while the upload runs and is gone by the time the success alert
        // appears.
        EXPECT_NE(shown("progress"), 0);
        ASSERT_TRUE(waitFor([&] { return alertText() == "Send success"; }));
        EXPECT_EQ(shown("progress"), 0);
        if (follow) {
            // The follow request can finish after the success alert, so it is waited for before
            // the counts are checked.
            ASSERT_TRUE(waitFor([&] { return net.requestsTo("/2/friendships/create.json").size() == 1; }));
        }
        EXPECT_EQ(net.requestsTo("/2/statuses/upload.json").size(), 1u);
        EXPECT_EQ(net.requestsTo("/2/friendships/create.json").size(), follow ? 1u : 0u);
        // Dismissing the success alert also closes the compose screen.
        host.press(shown("alert"), 0);
        EXPECT_FALSE(screen.isShown());
        EXPECT_EQ(shown("compose"), 0);
    }
    // Posts are kept across iterations: index 1 is the post sent without following.
    ASSERT_EQ(net.state().posts().size(), 2u);
    EXPECT_EQ(net.state().posts()[1].text, "without follow");
    EXPECT_EQ(net.state().posts()[1].picture, "SCREENSHOT");
    ASSERT_EQ(net.state().follows().size(), 1u);
    // The single follow goes to the follow account named in the settings.
    EXPECT_EQ(net.state().follows()[0].target, "Vantorel");
}

TEST_F(ComposeScreenTest, ExpiredTokenLeadsToTheLoginPageAndKeepsTheText)
{
    // Chinese language settings make the expiry alert use its translated text.
    settings->loadText(R"({"device": {"language": "zh-Hans"}})");
    saveLogin("旧名");
    // Makes the saved token invalid on the server, so the send is refused as expired.
    net.state().expireToken(FakeNetworkState::Network::First, store.savedToken);
    writeFile(dataFile("game.jpg"), "SCREENSHOT");
    ComposeScreen screen(0, dataFile("game.jpg"), "my text");
    screen.show();
    EXPECT_EQ(screen.userNick(), "旧名");
    host.press(screen.handle(), ComposeScreen::kButtonFollow);
    host.press(screen.handle(), ComposeScreen::kButtonSend);
    ASSERT_TRUE(waitFor([&] { return !alertText().empty(); }));
    EXPECT_EQ(alertText(), "token过期");
    ASSERT_TRUE(waitFor([&] { return loadedLoginPage() != 0; }));
    // The client forgets the expired token before the login page is used.
    EXPECT_FALSE(screen.sina()->hasToken());

    // Button 1 on the login page logs in as player 1002 per the existing note; the store then
    // holds the new uid, and the profile name follows once the screen refreshes it.
    host.press(loadedLoginPage(), 1);  // 小红 logs in
    ASSERT_TRUE(waitFor([&] { return screen.userNick() == "小红"; }));
    // The typed text survives the new login and is what the resent post carries.
    EXPECT_EQ(screen.text(), "my text");
    EXPECT_EQ(store.savedUid, "1002");
    host.press(screen.handle(), ComposeScreen::kButtonSend);
    ASSERT_TRUE(waitFor([&] { return alertText() == "Send success"; }));
    EXPECT_EQ(net.state().posts().back().uid, "1002");
    EXPECT_EQ(net.state().posts().back().text, "my text");
}

// A send that fails leaves the screen up under the alert, for a retry or
// the close button: whether the network refused the post, or it needed a
// new login that failed.
TEST_F(ComposeScreenTest, AFailedSendOrReloginLeavesTheScreenUnderTheAlert)
{
    writeFile(dataFile("game.jpg"), "SCREENSHOT");
    struct Case {
        const char* name;
        bool relogin;
        const char* alert;
    };
    // One case where the post is refused outright, and one where the refusal asks for a new login
    // that then fails.
    for (const Case& c : {Case{"refused", false, "repeat content"}, Case{"relogin fails", true, "Login fail"}}) {
        SCOPED_TRACE(c.name);
        // Restores a valid login and removes any faults left by the previous case before that
        // case's own faults are set.
        saveLogin();
        net.clearFaults();
        FakeRouteFault refused;
        refused.status = 400;
        // Fails only once, so the retry in the first case goes through.
        refused.times = 1;
        refused.body = c.relogin ? R"({"error":"expired_token","error_code":21327})"
                                 : R"({"error":"repeat content","error_code":20019})";
        net.setFault("/2/statuses/upload.json", refused);
        ComposeScreen screen(0, dataFile("game.jpg"), "first try");
        screen.show();
        host.press(screen.handle(), ComposeScreen::kButtonSend);
        if (c.relogin) {
            ASSERT_TRUE(waitFor([&] { return loadedLoginPage() != 0; }));
            FakeRouteFault noToken;
            noToken.status = 400;
            // Makes the token exchange after the login page fail, which ends in the login failure
            // alert.
            noToken.body = R"({"error":"invalid_grant","error_code":21325})";
            net.setFault("/oauth2/access_token", noToken);
            host.press(loadedLoginPage(), 0);
        }
        ASSERT_TRUE(waitFor([&] { return alertText() == c.alert; }));
        EXPECT_EQ(shown("progress"), 0);
        // The screen is still on screen, under the alert, with its text.
        ASSERT_NE(screen.handle(), 0);
        EXPECT_EQ(shown("compose"), screen.handle());
        // Handles increase in the order views are shown, so a smaller handle lies below the alert.
        EXPECT_LT(screen.handle(), shown("alert"));
        EXPECT_EQ(shown("weblogin"), 0);
        // More than one alert can be stacked, so each is dismissed until none is left.
        while (shown("alert"))
            host.press(shown("alert"), 0);
        EXPECT_EQ(host.topHandle(), screen.handle());
        screen.insertText("!", 1);
        EXPECT_EQ(screen.text(), "first try!");
        if (!c.relogin) {
            // The retry goes through.
            host.press(screen.handle(), ComposeScreen::kButtonSend);
            ASSERT_TRUE(waitFor([&] { return alertText() == "Send success"; }));
            EXPECT_EQ(net.state().posts().back().text, "first try!");
            host.press(shown("alert"), 0);
        } else {
            host.press(screen.handle(), ComposeScreen::kButtonClose);
        }
        EXPECT_FALSE(screen.isShown());
        EXPECT_EQ(shown("compose"), 0);
    }
}

TEST_F(ComposeScreenTest, EmptyPicturePathLeavesNoOverlay)
{
    saveLogin();
    // An empty picture path makes the send fail at once, with an alert and without the progress
    // view.
    ComposeScreen screen(0, "", "text");
    screen.show();
    host.press(screen.handle(), ComposeScreen::kButtonSend);
    EXPECT_EQ(shown("progress"), 0);
    EXPECT_EQ(alertText(), "Send Fail");
    // Runs any queued tasks so that a late request would be counted before the check.
    PlatformQueue::shared()->pump();
    EXPECT_TRUE(net.requests().empty());
}

TEST_F(ComposeScreenTest, TypedKeysReachTheScreenAndThenThePicker)
{
    // Needs a real SDL surface; the test is skipped where no window can be made.
    KsOffscreenWindow window(320, 200);
    if (!window.surface())
        GTEST_SKIP() << "no SDL window";
    kestrel::KSLifecycleDelegate lifecycle;
    kestrel::KSSDLEventPump pump(*window.surface(), lifecycle);
    // Wraps the text in a text-input event and passes it straight to the pump. SDL_strlcpy cuts it
    // off at the event's fixed buffer size.
    auto type = [&](const char* text) {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        SDL_strlcpy(event.text.text, text, sizeof event.text.text);
        pump.handleEvent(event);
    };
    // A key-down event for backspace, passed straight to the pump.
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
    // Removes only the 'c' typed just before, leaving the multibyte character whole.
    backspace();
    EXPECT_EQ(screen.text(), "ab好");
    // The keyboard button switches text input off, and the second press turns it back on.
    host.press(screen.handle(), ComposeScreen::kButtonKeyboard);
    type("x");
    EXPECT_EQ(screen.text(), "ab好") << "the keyboard is off";
    host.press(screen.handle(), ComposeScreen::kButtonKeyboard);

    screen.onButtonAt();
    // While the picker is open, typed keys go to its search field and not to the compose text.
    type("bo");
    EXPECT_EQ(screen.picker()->searchText(), "bo");
    EXPECT_EQ(screen.text(), "ab好");
    // The close button comes after the row buttons, so its index equals the number of rows.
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
    // A 401 with an expiry error on the search route, answered once, makes the picker fall back to
    // the login page.
    expired.status = 401;
    expired.body = R"({"error":"expired_token","error_code":21327})";
    expired.times = 1;
    net.setFault("/2/search/suggestions/at_users.json", expired);
    picker->searchTextDidChange("bob");
    ASSERT_TRUE(waitFor([&] { return loadedLoginPage() != 0; }));
    EXPECT_EQ(alertText(), "expired token");
    host.press(loadedLoginPage(), 1);  // 小红
    // After the login the picker reports that it logged in again, and the next search succeeds
    // with the new token.
    ASSERT_TRUE(waitFor([&] { return picker->didReLogin(); }));
    picker->searchTextDidChange("bo");
    ASSERT_TRUE(waitFor([&] { return !picker->rowTitles().empty(); }));
    host.press(picker->handle(), 0);
    // The caret sits at the end of "hi ", so the picked name is appended there.
    EXPECT_EQ(screen.text(), "hi @bob");
    // The new login also reaches the compose screen under the picker, which shows the new user's
    // name.
    EXPECT_EQ(screen.userNick(), "小红");
}
