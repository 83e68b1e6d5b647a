#pragma once

#include <string>
#include <vector>

class CommonDlg;

// What the battle's panels ask of the platform and of screens built
// elsewhere: score reports, analytics, the cloud sync, the screen saver,
// sharing, the progress upload and the two dialogs the prop bar opens. The
// installed implementation answers; by default every call is logged and the
// dialogs are not available (null).
class BattleServices {
public:
    virtual ~BattleServices() = default;

    static BattleServices* shared();
    // Installs a replacement (not owned); null restores the default.
    static void setShared(BattleServices* services);

    virtual void reportGameStats() = 0;
    // Analytics: type, value, bucket kind (1 earned, 2 bought, 3 spent, 4 current).
    virtual void logEvent(int type, int value, int bucket) = 0;
    // The cloud copy of the save merged now, without a progress display.
    virtual void syncCloud() = 0;
    // The screen saver held off (true) or allowed again.
    virtual void keepAwake(bool on) = 0;
    // Shares "game.jpg" of the writable folder: 3 battle, 4 final panel.
    virtual void shareToWeibo(int kind) = 0;
    virtual void uploadStatus(int openedLevel, int goldCups, int allMissionLevels) = 0;
    // The mission panel and the stones-for-props dialog (bar tag 100..104);
    // autoreleased, not yet added; null while not available.
    virtual CommonDlg* createMissionPanel() = 0;
    virtual CommonDlg* createStoneToPropDlg(int propTag) = 0;
};

// Logs every call and answers without dialogs.
class LoggedBattleServices : public BattleServices {
public:
    void reportGameStats() override;
    void logEvent(int type, int value, int bucket) override;
    void syncCloud() override;
    void keepAwake(bool on) override;
    void shareToWeibo(int kind) override;
    void uploadStatus(int openedLevel, int goldCups, int allMissionLevels) override;
    CommonDlg* createMissionPanel() override;
    CommonDlg* createStoneToPropDlg(int propTag) override;
};

// Writes every call into a list ("event 30 1 0", "share 3", ...), for tests
// and tools; dialogs stay unavailable.
class RecordingBattleServices : public BattleServices {
public:
    void reportGameStats() override { calls.push_back("report"); }
    void logEvent(int type, int value, int bucket) override;
    void syncCloud() override { calls.push_back("sync"); }
    void keepAwake(bool on) override { calls.push_back(on ? "awake" : "sleep"); }
    void shareToWeibo(int kind) override { calls.push_back("share " + std::to_string(kind)); }
    void uploadStatus(int openedLevel, int goldCups, int allMissionLevels) override;
    CommonDlg* createMissionPanel() override;
    CommonDlg* createStoneToPropDlg(int propTag) override;

    int count(const std::string& call) const;

    std::vector<std::string> calls;
};
