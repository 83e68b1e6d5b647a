#include "platform/GameCenterInterface.h"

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
