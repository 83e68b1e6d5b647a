#include "app/AppLevelSelHooks.h"

#include "platform/GameCenterInterface.h"

void AppLevelSelHooks::logEvent(int type, int value, int bucket)
{
    GameCenterInterface::create()->logEvent(type, value, bucket);
}
