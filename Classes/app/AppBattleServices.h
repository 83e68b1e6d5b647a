#pragma once

#include "battle/BattleServices.h"

// The battle's services as the running game answers them: analytics through
// the platform's event log, dialogs from their owners. Services whose owner
// is not part of the game yet keep the logging answers of the base class.
class AppBattleServices : public BattleServices {
public:
    // The screen's idle timer, through the Game Center door.
    void keepAwake(bool on) override;
    void logEvent(int type, int value, int bucket) override;
    CommonDlg* createMissionPanel() override;
    CommonDlg* createStoneToPropDlg(int propTag) override;
    void uploadStatus(int openedLevel, int goldCups, int allMissionLevels) override;
    // Through the sharing bridge (the screenshot is already saved).
    void shareToWeibo(int kind) override;
    void reportGameStats() override;
    void syncCloud() override;
};
