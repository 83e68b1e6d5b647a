#include "battle/BattleServices.h"

#include "platform/KSLog.h"

using kestrel::KSLog;

void BattleServices::keepAwake(bool on) { KSLog("keep awake: %s", on ? "on" : "off"); }

void BattleServices::logEvent(int type, int value, int bucket) { KSLog("event %d: %d (%d)", type, value, bucket); }

namespace {
BattleServices* g_installed = nullptr;
}

BattleServices* BattleServices::shared()
{
    static BattleServices fallback;
    return g_installed ? g_installed : &fallback;
}

void BattleServices::setShared(BattleServices* services) { g_installed = services; }
