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

protected:
    GameCenterInterface() = default;
    virtual bool init() { return true; }
};
