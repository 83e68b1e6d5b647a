#pragma once

class CommonDlg;

// The platform services and the screens of other parts that a battle
// reaches: keeping the screen awake, analytics events, score reports, the
// cloud sync, sharing, the progress upload and the two dialogs the prop bar
// opens. The default one only logs and has no dialogs; the platform layer or
// a test installs its own.
class BattleServices {
public:
    virtual ~BattleServices() = default;
    virtual void keepAwake(bool on);
    // Event type, value and bucket kind (4: current).
    virtual void logEvent(int type, int value, int bucket);
    virtual void reportGameStats();
    // The cloud copy of the save merged now, without a progress display.
    virtual void syncCloud();
    // Shares "game.jpg" of the writable folder: 3 battle, 4 final panel.
    virtual void shareToWeibo(int kind);
    virtual void uploadStatus(int openedLevel, int goldCups, int allMissionLevels);
    // The mission panel and the stones-for-props dialog (bar tag 100..104):
    // autoreleased, not yet added; null while not available.
    virtual CommonDlg* createMissionPanel();
    virtual CommonDlg* createStoneToPropDlg(int propTag);

    static BattleServices* shared();
    // Null restores the default.
    static void setShared(BattleServices* services);
};
