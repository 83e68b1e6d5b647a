#include "app/AppBattleServices.h"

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
