/*
 * Keeps the process-wide store: an installed replacement wins, and otherwise a simulated store
 * owned here is made on the first shared() call. existing() never creates one, and purge() drops
 * only the owned store.
 */
#include "platform/StoreService.h"

#include "platform/SimulatedStore.h"

#include <memory>

namespace {
StoreService* g_installed = nullptr;
std::unique_ptr<SimulatedStore> g_standIn;
} // namespace

StoreService* StoreService::shared()
{
    if (g_installed)
        return g_installed;
    if (!g_standIn)
        g_standIn = std::make_unique<SimulatedStore>();
    return g_standIn.get();
}

StoreService* StoreService::existing()
{
    return g_installed ? g_installed : g_standIn.get();
}

void StoreService::setShared(StoreService* store)
{
    g_installed = store;
}

void StoreService::purge()
{
    g_standIn.reset();
}
