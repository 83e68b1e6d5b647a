#include "app/AppBattleServices.h"

#include "platform/BridgeFunctions.h"
#include "platform/GameCenterInterface.h"
#include "weibo/WeiboCenter.h"

void AppBattleServices::logEvent(int type, int value, int bucket)
{
    GameCenterInterface::create()->logEvent(type, value, bucket);
}

void AppBattleServices::uploadStatus(int openedLevel, int goldCups, int allMissionLevels)
{
    WeiboCenter::shared()->uploadStatus(openedLevel, goldCups, allMissionLevels);
}

void AppBattleServices::shareToWeibo(int kind)
{
    ::shareToWeibo(kind);
}

void AppBattleServices::reportGameStats()
{
    GameCenterInterface::create()->reportGameStats();
}

void AppBattleServices::syncCloud()
{
    GameCenterInterface::create()->loadDocument(false);
}
