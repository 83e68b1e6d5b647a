#pragma once

#include "sprites/KSSprite.h"

class Tower;

// An icon of the battle's menus: the range ring, the site marker, the
// upgrade and sell buttons of the tower menu, the build menu's tower icons
// (kind = tower kind) and the forbidden mark (kind 0).
class SelSprite : public kestrel::KSSprite {
public:
    enum Kind { kRangeRing = 1, kMarker = 2, kUpgrade = 3, kSell = 4 };

    // Autoreleased.
    static SelSprite* createAsRangeRing(int range);
    static SelSprite* createAsMarker();
    static SelSprite* createAsUpgrade(Tower* tower);
    static SelSprite* createAsSell(Tower* tower);
    static SelSprite* createAsBuildIcon(int towerKind);
    static SelSprite* createAsForbidden(kestrel::KSPoint point);
    // Build icons are tower kinds, above every other kind.
    static constexpr int kFirstBuildIcon = 17;

    // The icon's price and state under the current gold.
    void refresh(int kind, Tower* tower);
    // The range of the tower's current level.
    void refreshRangeRing(Tower* tower);

    // Upgrade: the next price, negative when not affordable, 0 at the top
    // level; sell: the sale price; range ring: the range shown.
    int value = 0;
    int kind = 0;

protected:
    SelSprite() = default;
    static SelSprite* createWith(int defineId, int frameNumber, int value, int kind);
    bool initWith(int defineId, int frameNumber, int value, int kind);
    void showFrame(int defineId, int frameNumber);
    static int upgradeValue(Tower* tower);
    static int upgradeFrame(int value);
    static int affordable(int towerKind);
    void addPriceLabel();
    void showPrice();
};
