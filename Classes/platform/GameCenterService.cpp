#include "platform/GameCenterService.h"

#include "platform/LocalGameCenter.h"

namespace {
GameCenterService* g_installed = nullptr;
}

GameCenterService* GameCenterService::shared()
{
    if (g_installed != nullptr)
        return g_installed;
    static LocalGameCenter standIn;
    return &standIn;
}

void GameCenterService::setShared(GameCenterService* service)
{
    g_installed = service;
}
