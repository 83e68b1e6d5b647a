#pragma once

#include "battle/BattleServices.h"

// The battle's services as the running game answers them, every one by its
// owner: the idle timer, analytics, score reports and the cloud sync through
// the Game Center door, sharing through the sharing bridge, the progress
// upload through the microblog centre, and the two dialogs of the prop bar.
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
