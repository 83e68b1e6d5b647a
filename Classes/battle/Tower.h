#pragma once

#include "base/KSRect.h"
#include "sprites/KSSprite.h"

class Goods;
class TowerDefine;

// A tower on the battle map: its kind, level and range.
class Tower : public kestrel::KSSprite {
public:
    // Autoreleased; null when the kind has no tower definition or the level
    // is outside 1..its top level.
    static Tower* createWithType(int kind, int level);

    // Range diameter from the definition at the current level.
    void updateRange();
    int getKind() const;
    // Price of the next level, 0 at the top level.
    int upgradePrice() const;
    int getUpgradePrice() const { return upgradePrice(); }
    // 0.8 of everything paid for the tower, cut to an integer.
    int getSellPrice() const;
    // One level up; the caller checks the price and the top level.
    virtual void upgrade();
    // Out of play: hidden, counted, timers and actions stopped; the map
    // layer removes it.
    virtual void sell();

    int level = 1;
    TowerDefine* define = nullptr;
    unsigned rangeDiameter = 0;
    unsigned rangeRadius = 0;
    kestrel::KSRect rangeRect;
    Goods* target = nullptr;
    bool arrowShown = false;
    float damageBonus = 0.0f;

protected:
    Tower() = default;
    virtual bool initWithType(int kind, int level);
};
