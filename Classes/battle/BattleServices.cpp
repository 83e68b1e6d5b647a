/*
 * Default battle services that only log their calls and return no dialogs, plus a process-wide
 * slot through which another implementation replaces them.
 */
#include "battle/BattleServices.h"

#include "platform/KSLog.h"

using kestrel::KSLog;

void BattleServices::keepAwake(bool on) { KSLog("keep awake: %s", on ? "on" : "off"); }

void BattleServices::logEvent(int type, int value, int bucket) { KSLog("event %d: %d (%d)", type, value, bucket); }

void BattleServices::reportGameStats() { KSLog("game stats reported"); }

void BattleServices::syncCloud() { KSLog("cloud sync"); }

void BattleServices::shareToWeibo(int kind) { KSLog("share kind %d", kind); }

void BattleServices::uploadStatus(int openedLevel, int goldCups, int allMissionLevels)
{
    KSLog("progress %d %d %d", openedLevel, goldCups, allMissionLevels);
}

CommonDlg* BattleServices::createMissionPanel()
{
    KSLog("mission panel not available");
    return nullptr;
}

CommonDlg* BattleServices::createStoneToPropDlg(int propTag)
{
    KSLog("stones-for-props dialog not available (%d)", propTag);
    return nullptr;
}

namespace {
// Not owned: setShared only stores the pointer, and the caller keeps the object alive while
// installed.
BattleServices* g_installed = nullptr;
}

BattleServices* BattleServices::shared()
{
    // The fallback lives for the whole program, so shared never returns null, and
    // setShared(nullptr) returns to it.
    static BattleServices fallback;
    return g_installed ? g_installed : &fallback;
}

void BattleServices::setShared(BattleServices* services) { g_installed = services; }
