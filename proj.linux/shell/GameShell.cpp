#include "GameShell.h"

#include "LibnotifyNotifier.h"

#include "data/SoundOutput.h"

#include "platform/DesktopUrlOpener.h"
#include "platform/KSLog.h"
#include "platform/GameCenterService.h"
#include "platform/LocalPlatformBridge.h"
#include "platform/MyAdModel.h"
#include "platform/NodeOverlayHost.h"
#include "platform/OfferWallService.h"
#include "platform/PlatformQueue.h"
#include "platform/StoreService.h"

GameShell::GameShell(kestrel::KSDirectorView* view, bool windowed, std::vector<std::string> urls)
    : m_app(std::make_unique<AppDelegate>(view)), m_urls(std::move(urls)), m_windowed(windowed)
{
    AppController::Services services;
    if (windowed) {
        m_notifier = LibnotifyNotifier::create(AppController::kReminderTitle);
        services.notifier = m_notifier.get();
    }
    m_controller.reset(new AppController(services));
    m_controller->makeAdModel = [] { MyAdModel::getModel(); };
}

GameShell::~GameShell()
{
    finish();
    if (auto* bridge = dynamic_cast<LocalPlatformBridge*>(PlatformBridge::shared()))
        bridge->setOpener({});
    m_controller.reset();
    m_notifier.reset();
    // The app's end closes the share's login views, which ask for the
    // overlay host: the recording host goes after it.
    m_app.reset();
    OverlayHost::purgeFallback();
}

void GameShell::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    OverlayHost* host = OverlayHost::shared();
    for (int handle : host->shownHandles())
        if (const OverlayView* view = host->find(handle))
            kestrel::KSLog("shell: %s view still up at the end", view->kind.c_str());
    // The stand-ins close their views and drop their queued answers while
    // the hosts they call still exist; left to the process's end they would
    // outlive the default overlay host.
    StoreService::purge();
    OfferWallService::purge();
    MyAdModel::purge();
    GameCenterService::purge();
    if (m_overlay) {
        OverlayHost::setShared(nullptr);
        m_overlay.reset();
    }
    // While the director still runs: the facade leaves its scheduler.
    SoundOutput::endFacade();
    // A network answer after the director's end would reach a director no
    // longer there.
    m_app->endNetwork();
}

bool GameShell::run()
{
    if (m_windowed) {
        m_overlay.reset(new NodeOverlayHost());
        OverlayHost::setShared(m_overlay.get());
        if (auto* bridge = dynamic_cast<LocalPlatformBridge*>(PlatformBridge::shared()))
            bridge->setOpener([](const std::string& url) { DesktopUrlOpener::open(url); });
    }
    if (!m_controller->start())
        return false;
    // Drawn views take every touch and so the back key too; headless runs
    // draw none and let both through.
    if (m_windowed)
        OverlayHost::claimBackKey();
    OfferWallService::connectBridges();
    // Addresses arrive once the game runs, as another program would send them.
    for (const std::string& url : m_urls)
        PlatformQueue::shared()->post(0.0, [this, url] { m_controller->openURL(url); });
    return true;
}

std::string GameShell::failure() const
{
    const std::string& cause = m_app->startupError();
    return cause.empty() ? std::string("the game's start-up failed") : cause;
}
