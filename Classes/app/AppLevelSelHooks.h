#pragma once

#include "levelsel/LevelSelHooks.h"

// Level selection's hooks as the running game answers them: each request
// reaches the dialog or service that owns it.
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
    // The gems notice over the screen (login reward under the rating one).
    void showGetStones(LevelSel* screen, int kind) override;
    // Through the sharing bridge (the screenshot is already saved).
    void share(int kind) override;

    static constexpr int kLoginRewardZ = 9998;
    static constexpr int kRateRewardZ = 9999;
};
