/*
 * Holds the installed BattleServices in a file-level pointer, and shared() falls back to a
 * function-local LoggedBattleServices made on first use. The logged variant writes a log line for
 * most calls and returns null for both dialogs. The recording variant appends one text per call to
 * its calls list, which count() searches.
 */
#include "platform/BattleServices.h"

#include "platform/KSLog.h"

#include <algorithm>

namespace {
BattleServices* g_installed = nullptr;
}

BattleServices* BattleServices::shared()
{
    // The pointer is checked on every call, so setShared(nullptr) brings this fallback back.
    if (g_installed)
        return g_installed;
    static LoggedBattleServices standIn;
    return &standIn;
}

void BattleServices::setShared(BattleServices* services)
{
    g_installed = services;
}

void LoggedBattleServices::reportGameStats()
{
    kestrel::KSLog("game stats reported");
}

void LoggedBattleServices::logEvent(int type, int value, int bucket)
{
    kestrel::KSLog("event %d value %d bucket %d", type, value, bucket);
}

void LoggedBattleServices::syncCloud()
{
    kestrel::KSLog("cloud sync");
}

// Has no effect and writes no log line.
void LoggedBattleServices::keepAwake(bool) {}

void LoggedBattleServices::shareToWeibo(int kind)
{
    kestrel::KSLog("share kind %d", kind);
}

void LoggedBattleServices::uploadStatus(int openedLevel, int goldCups, int allMissionLevels)
{
    kestrel::KSLog("progress %d %d %d", openedLevel, goldCups, allMissionLevels);
}

CommonDlg* LoggedBattleServices::createMissionPanel()
{
    kestrel::KSLog("mission panel not available");
    return nullptr;
}

CommonDlg* LoggedBattleServices::createStoneToPropDlg(int propTag)
{
    kestrel::KSLog("stones-for-props dialog not available (%d)", propTag);
    return nullptr;
}

void RecordingBattleServices::logEvent(int type, int value, int bucket)
{
    // The numbers are joined with single spaces; for example, logEvent(30, 1, 0) records "event 30
    // 1 0".
    calls.push_back("event " + std::to_string(type) + " " + std::to_string(value) + " " + std::to_string(bucket));
}

void RecordingBattleServices::uploadStatus(int openedLevel, int goldCups, int allMissionLevels)
{
    calls.push_back("upload " + std::to_string(openedLevel) + " " + std::to_string(goldCups) + " " +
                    std::to_string(allMissionLevels));
}

CommonDlg* RecordingBattleServices::createMissionPanel()
{
    calls.push_back("mission panel");
    return nullptr;
}

CommonDlg* RecordingBattleServices::createStoneToPropDlg(int propTag)
{
    calls.push_back("stone to prop " + std::to_string(propTag));
    return nullptr;
}

int RecordingBattleServices::count(const std::string& call) const
{
    // Counts whole-text matches only: "event 30" does not match "event 30 1 0".
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}
