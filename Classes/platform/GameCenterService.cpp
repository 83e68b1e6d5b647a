#include "platform/GameCenterService.h"

#include "platform/LocalGameCenter.h"

#include <memory>

namespace {
GameCenterService* g_installed = nullptr;
// Owned here, unlike g_installed.
std::unique_ptr<LocalGameCenter> g_standIn;
} // namespace

GameCenterService* GameCenterService::shared()
{
    if (g_installed != nullptr)
        return g_installed;
    if (!g_standIn)
        g_standIn = std::make_unique<LocalGameCenter>();
    return g_standIn.get();
}

void GameCenterService::setShared(GameCenterService* service)
{
    g_installed = service;
}

void GameCenterService::purge()
{
    // This leaves an installed replacement alone; shared() keeps returning it.
    g_standIn.reset();
}
