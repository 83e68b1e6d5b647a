#include "../GameServicesEnvironment.h"

#include "platform/AnalyticsService.h"
#include "platform/AppController.h"
#include "platform/DesktopNotifier.h"
#include "platform/LocalSharingLibrary.h"
#include "platform/MessagingService.h"
#include "platform/NotificationSystem.h"
#include "platform/RecordingOverlayHost.h"
#include "platform/ShellEngine.h"

#include "data/DataModel.h"
#include "platform/KSWindowInput.h"
#include "platform/linux/KSSDLEventPump.h"

#include "KsOffscreenWindow.h"

#include <SDL.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

class FakeEngine : public ShellEngine {
public:
    explicit FakeEngine(Calls& calls) : m_calls(calls) {}
    bool launch() override
    {
        m_calls.push_back("launch");
        return launches;
    }
    void pause() override { m_calls.push_back("pause"); }
    void resume() override { m_calls.push_back("resume"); }
    void stopAnimation() override { m_calls.push_back("stop animation"); }
    void startAnimation() override { m_calls.push_back("start animation"); }
    void notifyDidBecomeActive() override { m_calls.push_back("game activation"); }
    bool launches = true;

private:
    Calls& m_calls;
};

class FakeAnalytics : public AnalyticsService {
public:
    explicit FakeAnalytics(Calls& calls) : m_calls(calls) {}
    void start(const std::string& key, int policy, const std::string& channel) override
    {
        m_calls.push_back("analytics start " + key + " " + std::to_string(policy) + " " + channel);
    }
    void checkUpdate() override { m_calls.push_back("analytics update check"); }
    void updateOnlineConfig() override { m_calls.push_back("online values fetch"); }
    void event(const std::string&, const std::string&) override {}
    bool onlineValue(const std::string&, std::string&) const override { return false; }

private:
    Calls& m_calls;
};

class FakeMessaging : public MessagingService {
public:
    explicit FakeMessaging(Calls& calls) : m_calls(calls) {}
    void registerApp(const std::string& id) override { m_calls.push_back("messaging register " + id); }
    bool handleOpenURL(const std::string& url) override
    {
        m_calls.push_back("messaging " + url);
        return true;
    }

private:
    Calls& m_calls;
};

// The sharing library as shipped, with the addresses it was given logged.
class LoggedSharing : public LocalSharingLibrary {
public:
    explicit LoggedSharing(Calls& calls) : m_calls(calls) {}
    bool handleOpenURL(const std::string& url, SharingDelegate* delegate) override
    {
        m_calls.push_back("sharing " + url);
        return LocalSharingLibrary::handleOpenURL(url, delegate);
    }

private:
    Calls& m_calls;
};

// The system's reminder list in memory; handing over is logged.
class FakeSystem : public NotificationSystem {
public:
    explicit FakeSystem(Calls& calls) : m_calls(calls) {}
    std::vector<LocalNotification> scheduled() override { return list; }
    void schedule(const LocalNotification& entry) override
    {
        m_calls.push_back("system schedule " + std::to_string(entry.tag));
        list.push_back(entry);
    }
    void cancel(const LocalNotification& entry) override
    {
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&](const LocalNotification& e) {
                                      return e.tag == entry.tag && e.fireTime == entry.fireTime;
                                  }),
                   list.end());
    }
    void cancelAll() override { list.clear(); }
    std::vector<LocalNotification> list;

private:
    Calls& m_calls;
};

class FakeNotifier : public DesktopNotifier {
public:
    bool show(const std::string& title, const std::string& body) override
    {
        shown.push_back(title + ": " + body);
        return true;
    }
    std::vector<std::string> shown;
};

class AppControllerTest : public GameServicesTest {
protected:
    void SetUp() override
    {
        GameServicesTest::SetUp();
        kestrel::KSSettings::shared()->loadText(
            R"({"analytics": {"appKey": "0123456789abcdef01234567"}, "messaging": {"appId": "wx0123456789abcdef"}})");
        LocalNotificationManager::shared()->setSystem(&system);
        OverlayHost::setShared(&overlay);
        model = DataModel::getModel();
        services.engine = &engine;
        services.analytics = &analytics;
        services.messaging = &messaging;
        services.sharing = &sharing;
        services.notifier = &notifier;
    }
    void TearDown() override
    {
        OverlayHost::setShared(nullptr);
        DataModel::purgeModel();
        GameServicesTest::TearDown();
    }

    // A launched, active controller with an empty call log.
    AppController& launched()
    {
        controller.reset(new AppController(services));
        EXPECT_TRUE(controller->start());
        calls.clear();
        return *controller;
    }

    LocalNotification reminder(int tag, int64_t fireTime, int badge)
    {
        LocalNotification entry;
        entry.tag = tag;
        entry.text = "满了 100% reminder";
        entry.fireTime = fireTime;
        entry.badge = badge;
        return entry;
    }

    Calls calls;
    FakeEngine engine{calls};
    FakeAnalytics analytics{calls};
    FakeMessaging messaging{calls};
    LoggedSharing sharing{calls};
    FakeSystem system{calls};
    FakeNotifier notifier;
    RecordingOverlayHost overlay;
    AppController::Services services;
    std::unique_ptr<AppController> controller;
    DataModel* model = nullptr;
};

TEST_F(AppControllerTest, LaunchRunsTheGameThenTheServicesThenOneActivation)
{
    for (int& count : model->adShowCounts)
        count = 3;
    system.list.push_back(reminder(101, kStart - 10, 1));
    AppController app(services);
    app.setBadge(4);
    app.makeAdModel = [this] { calls.push_back("ad model"); };
    // The save record's creation may already wait for the player's sign-in.
    const size_t waiting = PlatformQueue::shared()->size();
    ASSERT_TRUE(app.start());
    EXPECT_EQ(calls, (Calls{"launch", "ad model", "analytics start 0123456789abcdef01234567 0 App",
                            "analytics update check", "online values fetch",
                            "messaging register wx0123456789abcdef", "resume", "game activation",
                            "online values fetch"}));
    EXPECT_TRUE(system.list.empty()) << "the due reminder went at launch";
    EXPECT_EQ(app.badge(), 0);
    EXPECT_EQ(app.state(), AppController::kActive);
    for (int count : model->adShowCounts)
        EXPECT_EQ(count, 0);
    EXPECT_EQ(PlatformQueue::shared()->size(), waiting + 1) << "the reminder check waits on the queue";

    calls.clear();
    engine.launches = false;
    AppController failed(services);
    EXPECT_FALSE(failed.start());
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "resume"), 0) << "no activation without a game";
    EXPECT_EQ(failed.state(), AppController::kNotLaunched);
}

TEST_F(AppControllerTest, BecomingActiveClearsDueRemindersBadgeAndAdCounters)
{
    struct Row {
        int badge;
        std::vector<int64_t> fireTimes;
        std::vector<int> tagsLeft;
    };
    const Row rows[] = {
        {0, {}, {}},
        {3, {kStart - 5}, {}},
        {0, {kStart - 5, kStart + 600}, {102}},
    };
    for (const Row& row : rows) {
        AppController& app = launched();
        app.applicationWillResignActive();
        system.list.clear();
        int tag = 101;
        for (int64_t fire : row.fireTimes) {
            system.list.push_back(reminder(tag, fire, tag - 100));
            ++tag;
        }
        app.setBadge(row.badge);
        model->adShowCounts[1] = 2;
        calls.clear();
        app.applicationDidBecomeActive();
        std::vector<int> left;
        for (const LocalNotification& entry : system.list)
            left.push_back(entry.tag);
        EXPECT_EQ(left, row.tagsLeft) << "badge " << row.badge;
        if (!system.list.empty()) {
            EXPECT_EQ(system.list[0].badge, 1) << "renumbered";
        }
        EXPECT_EQ(app.badge(), 0);
        EXPECT_EQ(model->adShowCounts[1], 0);
        calls.erase(std::remove_if(calls.begin(), calls.end(),
                                   [](const std::string& call) { return call.rfind("system", 0) == 0; }),
                    calls.end());
        EXPECT_EQ(calls, (Calls{"resume", "game activation", "online values fetch"}));
    }
}

TEST_F(AppControllerTest, WindowEventsMapToTheLifeCycleInOrder)
{
    struct Row {
        const char* name;
        std::vector<kestrel::KSWindowEvent> events;
        Calls expected;
    };
    using namespace kestrel;
    const Row rows[] = {
        {"minimise without focus loss", {kKSWindowMinimized},
         {"pause", "system schedule 101", "stop animation"}},
        {"focus loss then minimise", {kKSWindowFocusLost, kKSWindowMinimized},
         {"pause", "system schedule 101", "stop animation"}},
        {"minimise and restore", {kKSWindowMinimized, kKSWindowRestored, kKSWindowFocusGained},
         {"pause", "system schedule 101", "stop animation", "start animation", "resume", "game activation",
          "online values fetch"}},
        {"focus back while minimised", {kKSWindowMinimized, kKSWindowFocusGained},
         {"pause", "system schedule 101", "stop animation", "start animation", "resume", "game activation",
          "online values fetch"}},
        {"repeats change nothing", {kKSWindowFocusGained, kKSWindowRestored, kKSWindowFocusLost, kKSWindowFocusLost},
         {"pause"}},
    };
    for (const Row& row : rows) {
        system.list.clear();
        AppController& app = launched();
        LocalNotificationManager::shared()->schedule("生命已满", 101, 3600);
        KSWindowInput input(app);
        for (KSWindowEvent event : row.events)
            input.windowEvent(event);
        EXPECT_EQ(calls, row.expected) << row.name;
        LocalNotificationManager::shared()->cancel(101);
    }
}

TEST_F(AppControllerTest, MinimisingAndRestoringAWindowLogsTheLifeCycleInOrder)
{
    KsOffscreenWindow window(320, 200);
    if (!window.surface())
        GTEST_SKIP() << "no SDL window";
    AppController& app = launched();
    LocalNotificationManager::shared()->schedule("生命已满", 101, 3600);
    kestrel::KSSDLEventPump pump(*window.surface(), app);
    auto send = [&](Uint8 windowEvent) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = window.surface()->getWindowId();
        event.window.event = windowEvent;
        pump.handleEvent(event);
    };
    testing::internal::CaptureStdout();
    send(SDL_WINDOWEVENT_MINIMIZED);
    send(SDL_WINDOWEVENT_RESTORED);
    send(SDL_WINDOWEVENT_FOCUS_GAINED);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(calls, (Calls{"pause", "system schedule 101", "stop animation", "start animation", "resume",
                            "game activation", "online values fetch"}));
    size_t at = 0;
    for (const char* line : {"shell: resign active (pause)", "shell: background", "shell: foreground", "shell: active"}) {
        const size_t found = log.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << " in order in:\n" << log;
        at = found;
    }
    window.close();
}

TEST_F(AppControllerTest, AddressesGoToTheLibraryTheyNameAndLogOnlySchemeAndHost)
{
    AppController& app = launched();
    testing::internal::CaptureStdout();
    app.openURL("wb2804://response?state=none&access_token=TOPSECRET");
    app.openURL("https://h/p?q=awbz");
    app.openURL("wx0123456789abcdef://pay?code=77");
    app.handleOpenURL("wb2804://response");
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(calls, (Calls{"sharing wb2804://response?state=none&access_token=TOPSECRET", "sharing https://h/p?q=awbz",
                            "messaging wx0123456789abcdef://pay?code=77", "messaging wb2804://response"}));
    EXPECT_EQ(log.find("TOPSECRET"), std::string::npos);
    EXPECT_EQ(log.find("code=77"), std::string::npos);
    EXPECT_NE(log.find("wb2804://response"), std::string::npos);
}

TEST_F(AppControllerTest, SharingAnswersAreTakenOnlyForIssuedRequestsAndSuccess)
{
    AppController& app = launched();
    std::vector<std::string> logins;
    bool settingsOpen = false;
    app.onWeiboLogin = [&](const std::string& uid, const std::string& token, const std::string& expires,
                           bool refreshMap) {
        logins.push_back(uid + " " + token + " " + expires + " " + (refreshMap ? "1" : "0"));
    };
    app.hasSettingObserver = [&] { return settingsOpen; };
    auto answer = [&](const std::string& state, const std::string& rest) {
        return app.openURL("wb2804://response?state=" + state + rest);
    };
    struct Row {
        const char* rest;
        bool settings;
        const char* login; // "" for none
    };
    const Row rows[] = {
        {"&status=0&uid=7&access_token=T1&expires_in=3600", false, "7 T1 3600 1"},
        {"&status=0&uid=7&access_token=T2&expires_in=60", true, "7 T2 60 0"},
        {"&status=1&uid=7&access_token=T3", false, ""},
        {"&status=-1&uid=7&access_token=T3", false, ""},
        {"&status=0x&uid=7&access_token=T3", false, ""},
        {"&uid=7&access_token=T3", false, ""},
        {"&status=0&uid=7&access_token=", false, ""},
        {"&status=0&uid=&access_token=T3", false, ""},
    };
    for (const Row& row : rows) {
        logins.clear();
        settingsOpen = row.settings;
        const std::string state = sharing.issueRequest(SharingResponse::kAuthorize);
        EXPECT_TRUE(answer(state, row.rest)) << row.rest;
        EXPECT_EQ(logins, row.login[0] ? std::vector<std::string>{row.login} : std::vector<std::string>{})
            << row.rest;
        EXPECT_FALSE(answer(state, row.rest)) << "an answer is taken once";
    }
    logins.clear();
    EXPECT_FALSE(answer("forged", "&status=0&uid=7&access_token=T9"));
    EXPECT_TRUE(logins.empty()) << "an answer to no request is refused";

    const std::string sent = sharing.issueRequest(SharingResponse::kSendMessage);
    const std::string failed = sharing.issueRequest(SharingResponse::kSendMessage);
    answer(sent, "&status=0");
    answer(failed, "&status=2");
    ASSERT_EQ(overlay.shownViews().size(), 2u);
    EXPECT_EQ(overlay.shownViews()[0].message, "发送成功");
    EXPECT_EQ(overlay.shownViews()[1].message, "发送失败");
    EXPECT_EQ(overlay.shownViews()[1].buttons, std::vector<std::string>{"确定"});
    EXPECT_TRUE(logins.empty());
}

TEST_F(AppControllerTest, DueRemindersAreDeliveredOnceOnTheDesktopOrToTheGame)
{
    AppController& app = launched();
    LocalNotificationManager::shared()->schedule("生命已满 100%", 101, 60);
    app.applicationDidEnterBackground();
    ASSERT_EQ(system.list.size(), 1u);
    EXPECT_EQ(app.checkReminders(), 0) << "not due yet";
    advance(3600);
    EXPECT_EQ(app.checkReminders(), 1);
    EXPECT_EQ(app.checkReminders(), 0) << "never twice";
    EXPECT_EQ(notifier.shown, std::vector<std::string>{"Vantorel: 生命已满 100%"});
    EXPECT_EQ(app.badge(), 1);
    ASSERT_EQ(system.list.size(), 1u) << "a delivered reminder stays listed";
    EXPECT_TRUE(system.list[0].delivered);

    // A second background phase re-schedules the tag: the new one waits, the
    // old delivered one is gone.
    app.applicationWillEnterForeground();
    LocalNotificationManager::shared()->schedule("生命已满 100%", 101, 600);
    app.applicationDidEnterBackground();
    ASSERT_EQ(system.list.size(), 1u);
    EXPECT_FALSE(system.list[0].delivered);
    app.applicationDidBecomeActive();

    // Due while the game is in front: no desktop note, the list is cleared.
    advance(700);
    EXPECT_EQ(app.checkReminders(), 1);
    EXPECT_EQ(notifier.shown.size(), 1u);
    EXPECT_TRUE(system.list.empty());
    EXPECT_EQ(app.badge(), 0);
}

} // namespace
