#include "platform/GameCenterInterface.h"

#include "platform/AnalyticsEventTable.h"
#include "platform/AnalyticsService.h"
#include "platform/GameCenterService.h"

GameCenterInterface* GameCenterInterface::create()
{
    GameCenterInterface* door = new GameCenterInterface();
    if (!door->init()) {
        delete door;
        return nullptr;
    }
    door->autorelease();
    return door;
}

void GameCenterInterface::setICloudOpend(bool on)
{
    GameCenterService::shared()->setICloudOn(on);
}

void GameCenterInterface::startGameCenter(bool on)
{
    GameCenterService::shared()->startGameCenter(on);
}

void GameCenterInterface::logEvent(int type, int value, int bucket)
{
    std::string name;
    std::string label;
    if (AnalyticsEventTable::lookUp(type, value, bucket, name, label))
        AnalyticsService::shared()->event(name, label);
}
