/*
 * Overrides the menu services that have a real answer, forwarding each to the platform interface
 * or a bridge function; the rest come from LocalMenuServices.
 */
#include "app/AppMenuServices.h"

#include "platform/BridgeFunctions.h"
#include "platform/GameCenterInterface.h"

void AppMenuServices::logEvent(int type, int value)
{
    // The menu's events carry no bucket, so 0 is passed as the third value.
    GameCenterInterface::create()->logEvent(type, value, 0);
}

std::string AppMenuServices::bundleVersion()
{
    return getBundleVersion();
}

void AppMenuServices::loginWeibo()
{
    ::loginWeibo();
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
