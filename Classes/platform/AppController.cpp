/*
 * Implements the shell controller. At construction it fills in any missing services, then runs the
 * launch sequence. A four-value state (not launched, active, inactive, background) moves through
 * the window's life-cycle calls, pausing, resuming, starting and stopping the engine on the way.
 * Once launched, a task on the platform queue reposts itself and delivers due reminders, and the
 * state decides whether each one reaches the desktop, the badge or the game. Addresses from other
 * programs go to the sharing or messaging library, and the sharing library's answers come back
 * through didReceiveWeiboResponse.
 */
#include "platform/AppController.h"

#include "platform/AnalyticsService.h"
#include "platform/CloudSaveSync.h"
#include "platform/LocalMessagingService.h"
#include "platform/LocalNotificationManager.h"
#include "platform/LocalSharingLibrary.h"
#include "platform/OverlayHost.h"
#include "platform/PlatformQueue.h"
#include "platform/PlatformSettings.h"
#include "platform/ShellEngine.h"
#include "platform/UrlText.h"
#include "platform/WallClock.h"
#include "platform/DesktopNotifier.h"

#include "data/DataModel.h"

#include "platform/KSLog.h"

using kestrel::KSLog;

namespace {
// Set by each constructor, so the newest controller is the shared one; cleared only by that same
// controller's destructor.
AppController* g_shared = nullptr;
}

AppController::AppController() : AppController(Services()) {}

AppController::AppController(const Services& services)
    : m_engine(services.engine), m_analytics(services.analytics), m_messaging(services.messaging),
      m_sharing(services.sharing), m_notifier(services.notifier)
{
    // The engine, messaging and sharing services are made and owned through the m_own pointers
    // when none is given; analytics falls back to the shared service, which is not owned.
    if (!m_engine) {
        m_ownEngine.reset(new DirectorShellEngine());
        m_engine = m_ownEngine.get();
    }
    if (!m_analytics)
        m_analytics = AnalyticsService::shared();
    if (!m_messaging) {
        m_ownMessaging.reset(new LocalMessagingService());
        m_messaging = m_ownMessaging.get();
    }
    if (!m_sharing) {
        m_ownSharing.reset(new LocalSharingLibrary());
        m_sharing = m_ownSharing.get();
    }
    g_shared = this;
}

AppController::~AppController()
{
    // The pending reminder check captures this, so it is cancelled before the controller goes
    // away.
    if (m_reminderTask)
        PlatformQueue::shared()->cancel(m_reminderTask);
    // An older controller's destructor leaves a newer controller's registration in place.
    if (g_shared == this)
        g_shared = nullptr;
}

AppController* AppController::shared()
{
    return g_shared;
}

bool AppController::didFinishLaunching()
{
    // The default cloud container is made with the game's data, so the cloud
    // copy works as shipped.
    CloudSaveSync::prepareDefaultContainer();
    // The services below are started whether or not the game's start-up succeeded; only the state
    // and the return value record a failure.
    const bool launched = m_engine->launch();
    clearAdCounters();
    if (makeAdModel)
        makeAdModel();
    PlatformSettings* settings = PlatformSettings::shared();
    m_analytics->start(settings->getString("analytics.appKey"), kReportPolicy, kChannel);
    m_analytics->checkUpdate();
    m_analytics->updateOnlineConfig();
    m_messaging->registerApp(settings->getString("messaging.appId"));
    m_sharing->registerApp(settings->getString("microblog.appKey"));
    m_badge = 0;
    LocalNotificationManager::shared()->removeExpired();
    // kInactive lets the activation that follows go ahead; kNotLaunched turns every later
    // life-cycle call into nothing, as each returns early or does nothing in that state.
    m_state = launched ? kInactive : kNotLaunched;
    KSLog(launched ? "shell: launched" : "shell: the game's start-up failed");
    return launched;
}

bool AppController::start()
{
    // A failed launch neither activates the game nor schedules reminder checks.
    if (!didFinishLaunching())
        return false;
    applicationDidBecomeActive();
    scheduleReminderCheck();
    return true;
}

void AppController::scheduleReminderCheck()
{
    // The task id is cleared before the check runs and the callback then reposts itself, so
    // m_reminderTask names the pending check and the destructor never cancels a finished one.
    m_reminderTask = PlatformQueue::shared()->post(kReminderCheckSeconds, [this] {
        m_reminderTask = 0;
        checkReminders();
        scheduleReminderCheck();
    });
}

int AppController::checkReminders()
{
    LocalNotificationManager* notifications = LocalNotificationManager::shared();
    const int64_t now = WallClock::now();
    int delivered = 0;
    // Due, undelivered entries are handled in list order; for example, two due entries with badges
    // 2 and 5 while inactive both reach the desktop and the game, and m_badge ends at 5, since
    // each one overwrites it rather than adding.
    for (const LocalNotification& entry : notifications->scheduled()) {
        if (entry.delivered || entry.fireTime > now)
            continue;
        // Marked first: whatever follows, it is never shown again.
        notifications->markDelivered(entry);
        ++delivered;
        KSLog("reminder %d: %s", entry.tag, entry.text.c_str());
        // Active: game only. Inactive: desktop, badge and game. Background: desktop and badge
        // only.
        if (m_state != kActive) {
            // A missing notifier or a failed show is only logged; the badge is set either way.
            if (!m_notifier || !m_notifier->show(kReminderTitle, entry.text))
                KSLog("reminder %d: no desktop notification service", entry.tag);
            m_badge = entry.badge;
        }
        if (m_state != kBackground)
            didReceiveLocalNotification(entry);
    }
    return delivered;
}

void AppController::clearAdCounters()
{
    // Without a model there is nothing to clear.
    if (DataModel* model = DataModel::getModel())
        for (int& count : model->adShowCounts)
            count = 0;
}

void AppController::resign()
{
    KSLog("shell: resign active (pause)");
    m_engine->pause();
    m_state = kInactive;
}

void AppController::applicationWillResignActive()
{
    if (m_state == kActive)
        resign();
}

void AppController::applicationDidBecomeActive()
{
    if (m_state == kNotLaunched || m_state == kActive)
        return;
    // Coming from the background it passes through the foreground step first, so the engine's
    // animation restarts before the engine resumes.
    if (m_state == kBackground)
        applicationWillEnterForeground();
    becomeActive();
}

void AppController::becomeActive()
{
    LocalNotificationManager* notifications = LocalNotificationManager::shared();
    // Expired notifications are removed only when a badge shows or something is scheduled.
    if (m_badge > 0 || !notifications->scheduled().empty())
        notifications->removeExpired();
    m_badge = 0;
    KSLog("shell: active");
    m_state = kActive;
    // The engine resumes before it is told of the activation; the ad counts and the online values
    // are then refreshed on every activation.
    m_engine->resume();
    m_engine->notifyDidBecomeActive();
    clearAdCounters();
    m_analytics->updateOnlineConfig();
}

void AppController::applicationDidEnterBackground()
{
    if (m_state == kNotLaunched || m_state == kBackground)
        return;
    // An active game resigns (engine paused) before entering the background state; pending
    // reminders are then scheduled and the animation stops.
    if (m_state == kActive)
        resign();
    KSLog("shell: background");
    m_state = kBackground;
    LocalNotificationManager::shared()->schedulePending();
    m_engine->stopAnimation();
}

void AppController::applicationWillEnterForeground()
{
    if (m_state != kBackground)
        return;
    KSLog("shell: foreground");
    m_state = kInactive;
    m_engine->startAnimation();
}

void AppController::didReceiveLocalNotification(const LocalNotification&)
{
    LocalNotificationManager* notifications = LocalNotificationManager::shared();
    if (!notifications->scheduled().empty())
        notifications->removeExpired();
    m_badge = 0;
}

bool AppController::handleOpenURL(const std::string& url)
{
    return m_messaging->handleOpenURL(url);
}

bool AppController::openURL(const std::string& url)
{
    KSLog("shell: address %s", UrlText::schemeAndHost(url).c_str());
    // Only the scheme and host are logged. Any "wb" substring picks the sharing library, which
    // gets this controller as its delegate so the answer arrives in didReceiveWeiboResponse.
    const bool handled = url.find("wb") != std::string::npos ? m_sharing->handleOpenURL(url, this)
                                                             : m_messaging->handleOpenURL(url);
    if (!handled)
        KSLog("shell: address not handled");
    return handled;
}

void AppController::didReceiveWeiboResponse(const SharingResponse& response)
{
    switch (response.kind) {
    case SharingResponse::kSendMessage:
        // Status 0 shows the sent text; any other status shows the failure text.
        OverlayHost::shared()->showAlert("", response.statusCode == 0 ? kSentText : kSendFailedText, kOkText);
        break;
    case SharingResponse::kAuthorize:
        // A cancelled or failed login changes nothing.
        if (response.statusCode != 0 || response.userId.empty() || response.accessToken.empty()) {
            KSLog("shell: microblog login not completed (status %d)", response.statusCode);
            break;
        }
        // The last argument is true unless a settings-screen check is set and reports a waiting
        // screen; with no onWeiboLogin set, a completed login goes nowhere and is not logged.
        if (onWeiboLogin)
            onWeiboLogin(response.userId, response.accessToken, response.expiresIn,
                         !(hasSettingObserver && hasSettingObserver()));
        break;
    case SharingResponse::kOther:
        break;
    }
}
