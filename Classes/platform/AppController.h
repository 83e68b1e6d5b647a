#pragma once

#include "platform/SharingResponse.h"

#include "platform/KSLifecycleDelegate.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class AnalyticsService;
class DesktopNotifier;
class MessagingService;
class SharingLibrary;
class ShellEngine;
struct LocalNotification;

// The operating system's view of the game: runs the launch sequence, turns
// the window's life-cycle events into the engine's and the services' steps,
// routes the addresses by which other programs return to the game, and
// takes the sharing library's answers. Main thread only.
class AppController : public kestrel::KSLifecycleDelegate, public SharingDelegate {
public:
    enum State { kNotLaunched, kActive, kInactive, kBackground };

    // The services it drives (not owned); a null one is replaced by the
    // shared stand-in (the analytics service) or an own one.
    struct Services {
        ShellEngine* engine = nullptr;
        AnalyticsService* analytics = nullptr;
        MessagingService* messaging = nullptr;
        SharingLibrary* sharing = nullptr;
        // Null: reminders outside the game are only logged.
        DesktopNotifier* notifier = nullptr;
    };
    // Seconds between two looks for due reminders.
    static constexpr double kReminderCheckSeconds = 1.0;
    static constexpr const char* kReminderTitle = "Vantorel";

    // Report policy and channel the analytics service is started with.
    static constexpr int kReportPolicy = 0;
    static constexpr const char* kChannel = "App";
    static constexpr const char* kSentText = "发送成功";
    static constexpr const char* kSendFailedText = "发送失败";
    static constexpr const char* kOkText = "确定";

    AppController();
    explicit AppController(const Services& services);
    ~AppController() override;

    // The controller of the running shell, or null.
    static AppController* shared();

    // The launch sequence: the game's start-up, then the services. True when
    // the start-up succeeded and the frame loop runs; the shell then reports
    // one activation.
    bool didFinishLaunching();
    // didFinishLaunching, then the activation that follows a launch.
    bool start();

    void applicationWillResignActive() override;
    // From the background the game first comes to the foreground.
    void applicationDidBecomeActive() override;
    // An active game first resigns.
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    // Nothing: the game saves at its own change points.
    void applicationWillTerminate() override {}

    // A reminder came due while the game runs.
    void didReceiveLocalNotification(const LocalNotification& notification);
    // Delivers each due reminder of the system's list once: a log line, on
    // the desktop unless the game is active, to the game unless it is in the
    // background. Returns how many were delivered. start() repeats it every
    // kReminderCheckSeconds on the platform queue.
    int checkReminders();
    // An address for the messaging library.
    bool handleOpenURL(const std::string& url);
    // An address from another program: with "wb" anywhere in it, the sharing
    // library's; otherwise the messaging library's.
    bool openURL(const std::string& url);
    void didReceiveWeiboResponse(const SharingResponse& response) override;

    State state() const { return m_state; }
    int badge() const { return m_badge; }
    void setBadge(int badge) { m_badge = badge; }
    SharingLibrary* sharingLibrary() const { return m_sharing; }
    MessagingService* messagingService() const { return m_messaging; }

    // Makes the advertisement model (set by the ad service).
    std::function<void()> makeAdModel;
    // The login answer of the microblog program: user id, access token,
    // "expires_in" and whether the level map should refresh.
    std::function<void(const std::string&, const std::string&, const std::string&, bool)> onWeiboLogin;
    // Whether a settings screen waits for the login.
    std::function<bool()> hasSettingObserver;

private:
    void clearAdCounters();
    void becomeActive();
    void resign();
    void scheduleReminderCheck();

    ShellEngine* m_engine;
    AnalyticsService* m_analytics;
    MessagingService* m_messaging;
    SharingLibrary* m_sharing;
    DesktopNotifier* m_notifier;
    uint64_t m_reminderTask = 0;
    std::unique_ptr<ShellEngine> m_ownEngine;
    std::unique_ptr<MessagingService> m_ownMessaging;
    std::unique_ptr<SharingLibrary> m_ownSharing;
    State m_state = kNotLaunched;
    int m_badge = 0;
};
