#pragma once

#include "sprites/KSSprite.h"

#include <functional>

namespace kestrel {
class KSArray;
}

class Goods;
class Tower;

// A tower's pooled shot: homing by default. Every hit goes through
// Goods::hurt with the tower's definition, the level and a damage factor.
class Projectile : public kestrel::KSSprite {
public:
    enum State { kReserved = 0, kFlying = 1, kFree = 2 };
    static constexpr int kHomingTag = 13;
    static constexpr int kFlightTag = 14;
    static constexpr float kHomingStep = 0.07f;

    static Projectile* create();
    // Not initialised: the class that a tower kind fires.
    static Projectile* createForKind(int towerKind);
    ~Projectile() override;

    virtual bool initWithTower(Tower* owner, Goods* aim, bool secondaryShot);
    virtual void launch();
    virtual void homingStep();
    virtual void hit();
    virtual void refreshForLevel();
    // A kind-61 fragment: reserves its damage and homes from the point.
    void launchFrom(kestrel::KSPoint point);
    // Retains the new target and releases the old one.
    void setMonster(Goods* aim);
    // Back to the free state: target released, hidden, paused.
    void returnToPool();

    // 1 + the tower's bonus.
    float damageFactor() const;
    // trunc(factor x the kind's damage at the projectile's level).
    int expectedDamage(float factor) const;
    // Damage all live obstacles, monsters in spawn order and the boss whose
    // cross meets the segment; shared by the ray and the line strike.
    void strikeAlong(kestrel::KSPoint from, kestrel::KSPoint to, float factor);
    // Snapshots (autoreleased, retaining) of what can be hit: obstacles with
    // hit points, monsters in spawn order, the boss; and all three in order.
    static kestrel::KSArray* livingObstacles();
    static kestrel::KSArray* livingMonsters();
    static Goods* livingBoss();
    static kestrel::KSArray* livingTargets();
    // Walks the monsters with hit points in spawn order, as livingMonsters
    // lists them, without a snapshot: the first that pick accepts, or null.
    // pick may change the battle only when it accepts.
    static Goods* firstLivingMonster(const std::function<bool(Goods*)>& pick);
    static float designWidth();
    static bool crossMeetsSegment(Goods* candidate, kestrel::KSPoint from, kestrel::KSPoint to);

    int level = 1;
    int state = kFree;
    Tower* tower = nullptr;
    bool secondary = false;
    Goods* target = nullptr;
    // Pending hit points taken from the target while in flight; given back
    // when the tower is sold.
    int reservedDamage = 0;

protected:
    Projectile() = default;
    int kind() const;
    void startFlightLook();
    void showFrame(int row, int index);
    float flightSpeed() const;
    void hurtTarget(Goods* victim, float factor, int reserve);
};
