/*
 * Runs the game's start-up and its return to the foreground, and owns the three service objects
 * the screens reach through shared pointers. The constructor registers those objects and the
 * bridges. applicationDidFinishLaunching installs the view (which sizes the screen adapter), the
 * social links, the data model and the common art, then runs either a battle or the launch scene.
 * endNetwork unregisters the services and tears down the network side, and the destructor runs it
 * again before purging the remaining singletons. On each activation settleRating decides the
 * rating reward from UsersData::rated, whose small values are flags and larger ones a departure
 * time.
 */
#include "app/AppDelegate.h"

#include "app/AppBattleServices.h"
#include "app/AppLevelSelHooks.h"
#include "app/AppMenuServices.h"
#include "app/AppSocial.h"
#include "app/GameStartup.h"
#include "battle/GameHUD.h"
#include "battle/TutorialLayer.h"
#include "CPlatfromSizeAdapter.h"
#include "data/DataModel.h"
#include "levelsel/LevelSel.h"
#include "platform/OfferWallService.h"
#include "save/UsersData.h"
#include "screens/Loading.h"
#include "screens/SceneBuilders.h"
#include "weibo/ShareHelper.h"
#include "weibo/ShareModel.h"
#include "weibo/WeiboCenter.h"

#include "core/KSDirector.h"
#include "core/KSTime.h"
#include "extensions/network/KSHttpClient.h"
#include "nodes/KSScene.h"
#include "platform/KSEGLView.h"
#include "platform/KSLog.h"
#include "textures/KSTexture2D.h"

using namespace kestrel;
using kestrel::extension::KSHttpClient;

namespace {

// Ratings states below this are flags; above it the time the player left.
constexpr double kRatingTimeFloor = 8.0;
constexpr double kRatingSettled = 2.0;
constexpr double kRatingAskedOnce = 1.0;

} // namespace

AppDelegate::AppDelegate(KSDirectorView* view)
    : m_view(view),
      m_levelSelHooks(std::make_unique<AppLevelSelHooks>()),
      m_battleServices(std::make_unique<AppBattleServices>()),
      m_menuServices(std::make_unique<AppMenuServices>())
{
    // The shared registrations hold raw pointers into the unique_ptr members, so they must be
    // cleared before those members are destroyed.
    LevelSelHooks::setShared(m_levelSelHooks.get());
    BattleServices::setShared(m_battleServices.get());
    MenuServices::setShared(m_menuServices.get());
    ShareHelper::installBridges();
    OfferWallService::connectBridges();
}

AppDelegate::~AppDelegate()
{
    // Members are destroyed after this body, so running endNetwork here leaves the shared service
    // pointers null by then.
    endNetwork();
    // The share's login views close on the overlay host, which outlives them only until here.
    ShareHelper::purge();
    ShareModel::purge();
    CPlatfromSizeAdapter::purge();
    DataModel::purgeModel();
}

void AppDelegate::endNetwork()
{
    LevelSelHooks::setShared(nullptr);
    BattleServices::setShared(nullptr);
    MenuServices::setShared(nullptr);
    AppSocial::uninstall();
    WeiboCenter::purgeShared();
    KSHttpClient::destroyInstance();
}

bool AppDelegate::failLaunch(const std::string& cause)
{
    m_startupError = cause;
    KSLog("start-up failed: %s", cause.c_str());
    return false;
}

bool AppDelegate::applicationDidFinishLaunching()
{
    m_startupError.clear();
    KSDirector* director = KSDirector::sharedDirector();
    // Must come first: it sets the director's view, the size adapter and the content scale every
    // later screen relies on.
    GameStartup::installView(m_view ? m_view : KSEGLView::sharedOpenGLView());
    AppSocial::install();

    DataModel* model = DataModel::getModel();
    if (!model || !model->usersData)
        return failLaunch("the game's data model could not be built");
    // Counted before the art is prepared, so a launch that fails on the art still counts.
    model->usersData->runsTick += 1;

    // Every screen draws from the common sheet: without it there is no game to show.
    const std::string artError = GameStartup::prepareArt();
    if (!artError.empty())
        return failLaunch(artError);

    // A direct battle keeps the RGBA8888 default that prepareArt set and skips the launch scene.
    if (startLevel > 0) {
        model->setCurrentLevel(startLevel);
        if (KSScene* first = Loading::scene(SceneBuilders::kBattle, false))
            director->runWithScene(first);
        return true;
    }
    // The common sheet has already loaded at RGBA8888; only textures loaded from here on default
    // to RGBA4444.
    KSTexture2D::setDefaultAlphaPixelFormat(kKSTexture2DPixelFormat_RGBA4444);
    KSScene* first = Loading::launchScene(1);
    if (!first)
        return failLaunch("the launch screen could not be built");
    director->runWithScene(first);
    return true;
}

void AppDelegate::applicationDidBecomeActive()
{
    settleRating();
    KSDirector::sharedDirector()->resume();
    DataModel* model = DataModel::getModel();
    if (!model)
        return;
    if (model->levelSelect)
        model->levelSelect->updateLifeStars(4);
    // A battle in progress comes back paused through its HUD.
    if (model->battleRunning && model->battleLayer && model->battleLayer->hud)
        model->battleLayer->hud->pauseGame();
}

// Example: the player left for the rating page at time 1000.0. Back at 1013.5, 13.5 s >= 12 so
// rated becomes 2 and 200 diamonds are added. Back at 1005.0 with level 15 opened, rated becomes
// 1; with level 5 opened, rated keeps 1000.0, so a later activation at 1012.0 or after still earns
// the reward.
void AppDelegate::settleRating()
{
    DataModel* model = DataModel::getModel();
    UsersData* user = model ? model->usersData : nullptr;
    // Values of 8 or less are flags such as 1 and 2, not a time, so there is nothing to settle.
    if (!user || user->rated <= kRatingTimeFloor)
        return;
    KSTimeVal now{};
    KSTime::getTimeOfDay(&now);
    // Seconds with the microseconds as a fraction, to compare against rated as a time in seconds.
    const double seconds = static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_usec) * 1e-6;
    if (seconds - user->rated >= kRatingAwaySeconds) {
        user->rated = kRatingSettled;
        user->addDiamond(kRatingReward, true);
        user->save();
        if (model->levelSelect)
            model->levelSelect->showRateReward();
        return;
    }
    // Came back too soon: no reward, but stop asking the experienced player.
    if (user->getOpenedLevel() >= 20)
        user->rated = kRatingSettled;
    else if (user->getOpenedLevel() >= 10)
        user->rated = kRatingAskedOnce;
    // Saved in every branch past the flag check, including the one that leaves rated unchanged.
    user->save();
}
