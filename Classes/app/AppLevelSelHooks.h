#pragma once

#include "levelsel/LevelSelHooks.h"

// Level selection's hooks as the running game answers them: each request
// reaches the dialog or service that owns it. Requests whose owner is not
// part of the game yet keep the logging answers of the base class.
class AppLevelSelHooks : public LevelSelHooks {
public:
    void logEvent(int type, int value, int bucket) override;
    void openFriendRanking(LevelSel* screen, int mode) override;
    void openLoginDialog(LevelSel* screen) override;
    void openLifeLess(LevelSel* screen) override;
    void openLifeRequest(LevelSel* screen, int tab) override;
    void lifeStarsTicked(LevelSel* screen, int stars, bool starArrived) override;
    void openRoulette(LevelSel* screen) override;
    void openShop(LevelSel* screen, int tab) override;
    int loginState() override;
    std::string userId() override;
    void attachMap(kestrel::KSLayer* mapLayer) override;
    void detachMap() override;
    bool isTouchOnFriendAvatar(float x, float y, int level) override;
};
