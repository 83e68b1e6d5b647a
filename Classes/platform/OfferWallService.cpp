#include "platform/OfferWallService.h"

#include "platform/BridgeFunctions.h"
#include "platform/JiFenQiang.h"

namespace {
OfferWallService* g_installed = nullptr;
// Freed by purge alone, never at the process's end after the hosts it calls.
JiFenQiang* g_standIn = nullptr;
} // namespace

OfferWallService* OfferWallService::shared()
{
    if (g_installed)
        return g_installed;
    if (!g_standIn)
        g_standIn = new JiFenQiang();
    return g_standIn;
}

OfferWallService* OfferWallService::existing()
{
    return g_installed ? g_installed : g_standIn;
}

void OfferWallService::setShared(OfferWallService* service)
{
    g_installed = service;
}

void OfferWallService::purge()
{
    JiFenQiang* standIn = g_standIn;
    g_standIn = nullptr;
    delete standIn;
}

void OfferWallService::connectBridges()
{
    BridgeReceivers& receivers = BridgeReceivers::shared();
    receivers.queryOfferWallPoints = [] { OfferWallService::shared()->queryScroe(); };
    receivers.openOfferWall = [](int button) { OfferWallService::shared()->showADWall(button); };
    // A closing shop (also after the services shut down) makes no service.
    receivers.setOfferWallShopView = [](kestrel::KSNode* shop) {
        if (OfferWallService* service = shop ? OfferWallService::shared() : OfferWallService::existing())
            service->setShopView(shop);
    };
}
