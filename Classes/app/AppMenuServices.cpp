#include "app/AppMenuServices.h"

#include "platform/BridgeFunctions.h"
#include "platform/GameCenterInterface.h"
#include "menu/SettingScene.h"
#include "weibo/LoginWaiters.h"

#include "base/KSArray.h"
#include "core/KSDirector.h"
#include "nodes/KSScene.h"

using namespace kestrel;

void AppMenuServices::logEvent(int type, int value)
{
    GameCenterInterface::create()->logEvent(type, value, 0);
}

std::string AppMenuServices::bundleVersion()
{
    return getBundleVersion();
}

void AppMenuServices::loginWeibo()
{
    ::loginWeibo();
    // The settings screen asking shows the account once the login is done.
    KSScene* scene = KSDirector::sharedDirector()->getRunningScene();
    KSObject* child = nullptr;
    KS_ARRAY_FOREACH(scene ? scene->getChildren() : nullptr, child)
    {
        if (auto* settings = dynamic_cast<SettingScene*>(child))
            LoginWaiters::waitOnSettings(settings);
    }
}

void AppMenuServices::displayLeaderboard()
{
    GameCenterInterface::create()->displayLeaderboard();
}

void AppMenuServices::displayAchievements()
{
    GameCenterInterface::create()->displayAchievements();
}

void AppMenuServices::loadDocument(bool showProgress)
{
    GameCenterInterface::create()->loadDocument(showProgress);
}
