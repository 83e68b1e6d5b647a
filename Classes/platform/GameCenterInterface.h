#pragma once

#include "base/KSObject.h"

// The game's door to the leaderboard/achievement service and the cloud copy
// of the save. Holds no state; every call goes to the installed service.
class GameCenterInterface : public kestrel::KSObject {
public:
    // Autoreleased.
    static GameCenterInterface* create();

    void setICloudOpend(bool on);
    void startGameCenter(bool on);
    // Sends the analytics event of (type, value, bucket kind), if the type
    // has one.
    void logEvent(int type, int value, int bucket);

    void displayLeaderboard();
    void displayAchievements();
    // Syncs the save with the cloud copy, with or without progress shown.
    void loadDocument(bool showProgress);
    // After a battle: the achievements of the save's counters and of the
    // played level's theme, then the battle's kills to the leaderboard.
    void reportGameStats();
    // A figure bought or chosen: 1 girl, 2 old, 3 fat.
    void reportBuyParvel(int which);
    void reportWeiboHonor(int which);
    // True keeps the screen awake.
    void setIdleTimerDisabled(bool disabled);

protected:
    GameCenterInterface() = default;
    virtual bool init() { return true; }
};
