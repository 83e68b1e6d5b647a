#pragma once

#include "base/KSRect.h"
#include "base/KSString.h"
#include "sprites/KSSprite.h"

#include <string>

namespace kestrel {
class KSArray;
class KSFiniteTimeAction;
class KSSpriteFrame;
} // namespace kestrel
class Goods;
class Projectile;
class TowerDefine;

// A tower on the battle map: finds a target in range, turns its turret,
// fires from a pool of projectiles, and is upgraded or sold from the tower
// menu. Kinds 49..65 by character code.
class Tower : public kestrel::KSSprite {
public:
    static constexpr int kProjectileZ = 14;
    static constexpr int kTurretTag = 1;
    static constexpr int kTurnTag = 9;
    static constexpr int kFireTag = 11;
    static constexpr int kFireAnimationTag = 1;
    static constexpr float kSearchInterval = 0.11f;
    static constexpr float kParvelSearchInterval = 2.0f;
    static constexpr float kAuraInterval = 5.0f;
    static constexpr float kAuraBonus = 0.3f;

    // Autoreleased; null for a character outside the kinds or a kind without
    // a definition. Parvel towers are always level 1.
    static Tower* createWithType(int kind, int level);
    static Tower* create();
    ~Tower() override;

    bool initTower(int kind, bool turnsTurret, bool orients, bool straight, int startLevel);
    void updateRange();
    bool isInRange(Goods* candidate);
    // Whether a tower at `self` with this reach radius reaches the candidate.
    static bool reaches(kestrel::KSPoint self, float radius, Goods* candidate);
    // Seconds a projectile needs to reach the point; 0 without a speed.
    float getFlightTime(kestrel::KSPoint point) const;
    int getKind() const;
    // Price of the next level, 0 at the top level.
    int getUpgradePrice() const;
    int upgradePrice() const { return getUpgradePrice(); }
    // 0.8 of everything paid for the tower, cut to an integer.
    int getSellPrice() const;

    virtual void findTarget();
    virtual void onTargetChanged(Goods* object);
    virtual void searchTick(float dt);
    virtual void shoot();

    void startAttack();
    // End of the turret turn: the attack tick runs every frame.
    void beginAttackTicks();
    float getTurnAngle(Goods* candidate, float seconds);
    void attackTick(float dt);
    void fire();
    void prepareProjectile(bool secondaryShot);
    int findProjectile(int state, bool secondaryShot) const;
    Projectile* projectileAt(int index) const;
    void launchFragments(kestrel::KSPoint hitPoint);
    // One level up; the caller checks the price and the top level.
    virtual void upgrade();
    // Out of play: hidden, counted, projectiles gone; the map layer removes it.
    virtual void sell();
    void resetAttack();
    void auraTick(float dt);
    void showSpeedUp();
    // A new speed-up: the overlay runs its full count from now.
    void startSpeedUp();
    void speedUpTick(float dt);
    // Retains the new target, releases the old one.
    void setTarget(Goods* newTarget);

    // The kind's picture (level row, index) from a frame-name format; null
    // when the frame is not loaded.
    static kestrel::KSSpriteFrame* frameFor(const kestrel::KSString& format, int row, int index);
    // Frames (row, first..last) at the delay; a delay of the same length when
    // none exist, so timing holds without the art.
    static kestrel::KSFiniteTimeAction* frameAnimation(const kestrel::KSString& format, int row, int first,
                                                      int last, float delay);
    static double wallClockSeconds();

    bool turns = false;
    bool straightShot = false;
    bool attacking = false;
    bool skipRangeCheck = false;
    bool orientsProjectile = false;
    float damageBonus = 0.0f;
    double lastFireTime = 0.0;
    double elapsed = 1000.0;
    int level = 1;
    TowerDefine* define = nullptr;
    unsigned rangeDiameter = 0;
    unsigned rangeRadius = 0;
    kestrel::KSRect rangeRect;
    int firingIndex = -1;
    int preparedIndex = -1;
    int speedUpTicks = 0;
    Goods* target = nullptr;
    kestrel::KSSprite* turret = nullptr;
    kestrel::KSSprite* glowSprite = nullptr;
    kestrel::KSSprite* speedUpSprite = nullptr;
    kestrel::KSArray* projectiles = nullptr;
    // The map layer's upgrade arrow stands over this tower.
    bool arrowShown = false;

protected:
    Tower() = default;
    // Target search in spawn order; skip excludes targets the tower's own
    // flying projectiles already hold.
    Goods* searchCandidates(bool excludeFlyingTargets);
    bool heldByFlyingProjectile(Goods* candidate) const;
    Projectile* makeProjectile(bool secondaryShot);
    void placeProjectile(Projectile* projectile);
    void stopFiringProjectiles(bool visibleOnly);
    void loseTarget();
    std::string soundPath() const;
    void playFireSound();

private:
    int m_lastFragmentTarget = -1;
};
