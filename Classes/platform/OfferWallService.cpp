#include "platform/OfferWallService.h"

#include "platform/BridgeFunctions.h"
#include "platform/JiFenQiang.h"

#include <memory>

namespace {
OfferWallService* g_installed = nullptr;
std::unique_ptr<JiFenQiang> g_standIn;
} // namespace

OfferWallService* OfferWallService::shared()
{
    if (g_installed)
        return g_installed;
    if (!g_standIn)
        g_standIn = std::make_unique<JiFenQiang>();
    return g_standIn.get();
}

void OfferWallService::setShared(OfferWallService* service)
{
    g_installed = service;
}

void OfferWallService::purge()
{
    g_standIn.reset();
}

void OfferWallService::connectBridges()
{
    BridgeReceivers& receivers = BridgeReceivers::shared();
    receivers.queryOfferWallPoints = [] { OfferWallService::shared()->queryScroe(); };
    receivers.openOfferWall = [](int button) { OfferWallService::shared()->showADWall(button); };
    receivers.setOfferWallShopView = [](kestrel::KSNode* shop) { OfferWallService::shared()->setShopView(shop); };
}
