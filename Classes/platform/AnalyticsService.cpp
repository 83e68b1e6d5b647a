/*
 * Keeps the installed analytics service in a file-level pointer; shared() falls back to a
 * function-local LocalAnalyticsService made on first use.
 */
#include "platform/AnalyticsService.h"

#include "platform/LocalAnalyticsService.h"

namespace {
AnalyticsService* g_installed = nullptr;
}

AnalyticsService* AnalyticsService::shared()
{
    if (g_installed)
        return g_installed;
    static LocalAnalyticsService standIn;
    return &standIn;
}

void AnalyticsService::setShared(AnalyticsService* service)
{
    g_installed = service;
}
