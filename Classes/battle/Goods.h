#pragma once

#include "base/KSString.h"
#include "sprites/KSSprite.h"

class Objects;
class TowerDefine;

// Anything towers hit: obstacles, the gate and, as the base of Creep, every
// monster. Keeps the hit points and pays out its death.
class Goods : public kestrel::KSSprite {
public:
    static constexpr int kGateKind = 10;
    static constexpr int kLastObstacleKind = 16;
    static constexpr int kBombContent = -2;

    // Autoreleased; null when the kind has no definition. Hit points are the
    // definition's (the level's gate hit points for the gate) times the factor.
    static Goods* create(int kind, float hpFactor, const char* frameName, const char* objectName);
    ~Goods() override;

    int getKind() const;

    // A projectile's hit with a tower at a level (from 1); true when it killed.
    bool hurt(TowerDefine* tower, int level, float factor);
    virtual void die();
    // Where the target will be after that many seconds; obstacles stay put.
    virtual kestrel::KSPoint predictPosition(float seconds);
    virtual bool applyDamage(TowerDefine* tower, int levelIndex, float factor);
    // End of a kill effect: the target leaves the field once none runs.
    void onEffectFinished();
    // End of the bomb obstacle's blast: every other obstacle within the blast
    // radius dies and the bomb's site becomes a build site.
    void explode();

    int hitPoints = 0;
    int spawnSerial = -1;
    int pendingHitPoints = 0;
    int maxHitPoints = 0;
    kestrel::KSString name;
    // Hidden content: 0 none, -2 bomb, n > 0 tower kind 48 + n, other
    // negative values random towers.
    int type = 0;
    Objects* define = nullptr;
    bool addTime = false;
    bool dead = false;
    int runningEffects = 0;

protected:
    Goods() = default;
    virtual bool init(int kind, float hpFactor, const char* frameName, const char* objectName);
    void payOut();
};
