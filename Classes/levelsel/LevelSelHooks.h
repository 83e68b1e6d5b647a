#pragma once

#include <string>

namespace kestrel {
class KSLayer;
}
class LevelSel;

// What level selection asks of dialogs and services that live elsewhere: the
// shop, the life-star dialogs, the lucky wheel, the friends ranking and the
// login, the gems notices, analytics and the friends drawn on the map. The
// standard hooks log each request; the application and tests install their
// own.
class LevelSelHooks {
public:
    virtual ~LevelSelHooks() = default;

    // The installed hooks (the logging ones unless replaced).
    static LevelSelHooks* shared();
    // Installs a replacement (not owned); null restores the logging hooks.
    static void setShared(LevelSelHooks* hooks);

    // Shop on a tab (0 the default tab, 3 the figures).
    virtual void openShop(LevelSel* screen, int tab);
    // The out-of-lives notice; its countdown is refreshed through
    // lifeStarsTicked.
    virtual void openLifeLess(LevelSel* screen);
    // The life-star dialog on tab 1 (buy a star) or 2 (unlimited lives).
    virtual void openLifeRequest(LevelSel* screen, int tab);
    // A new star count (after a tick or a star that arrived).
    virtual void lifeStarsTicked(LevelSel* screen, int stars, bool starArrived);
    // Friends ranking: mode 0 all friends, 1 friends at the current level.
    virtual void openFriendRanking(LevelSel* screen, int mode);
    virtual void openRoulette(LevelSel* screen);
    virtual void openLoginDialog(LevelSel* screen);
    // Gems notice: 1 login reward, 2 rating reward.
    virtual void showGetStones(LevelSel* screen, int kind);
    // Analytics event (type, value, bucket kind 0 for none).
    virtual void logEvent(int type, int value, int bucket);
    // 0 when logged in to the microblog network.
    virtual int loginState();
    virtual std::string userId();
    // Friends' avatars on the map layer and their taps.
    virtual void attachMap(kestrel::KSLayer* mapLayer);
    virtual void detachMap();
    virtual bool isTouchOnFriendAvatar(float x, float y, int level);
    // Sharing of the theme-award screenshot.
    virtual void share(int kind);
    // Address of the game's rating page: the "ratePage" setting, else the
    // content server's rating page; empty when neither is set (no prompt).
    virtual std::string ratePageAddress();

    static constexpr const char* kRatePageSetting = "ratePage";
    static constexpr const char* kRatePagePath = "/rate.html";
};
