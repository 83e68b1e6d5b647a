#include "app/AppBattleServices.h"

#include "platform/BridgeFunctions.h"
#include "platform/GameCenterInterface.h"

void AppBattleServices::logEvent(int type, int value, int bucket)
{
    GameCenterInterface::create()->logEvent(type, value, bucket);
}

void AppBattleServices::shareToWeibo(int kind)
{
    ::shareToWeibo(kind);
}
