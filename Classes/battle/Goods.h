#pragma once

#include "base/KSString.h"
#include "sprites/KSSprite.h"

namespace kestrel {
class KSFiniteTimeAction;
class KSSpriteFrame;
}

class Objects;
class TowerDefine;

// Anything towers hit: obstacles, the gate and, as the base of Creep, every
// monster. Keeps the hit points and pays out its death.
class Goods : public kestrel::KSSprite {
public:
    static constexpr int kGateKind = 10;
    static constexpr int kLastObstacleKind = 16;
    static constexpr int kBombContent = -2;
    // First tag of the clearing order: clearing from it clears every status.
    static constexpr int kFirstClearedTag = -115;
    static constexpr int kPoisonTag = -119;
    static constexpr int kBarTag = -127;
    static constexpr int kBarFillTag = -126;
    static constexpr int kGateFireTag = 99;
    static constexpr int kGateTipTag = 100;
    static constexpr int kSmokeTag = 0;
    static constexpr int kSpinnerTag = 7520;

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
    // End of a one-shot or kill effect: finished effect children hide and the
    // target leaves the field once none runs and it is dead.
    void onEffectFinished();
    // True when the status effect of that rank or a stronger one shows.
    bool hasActiveEffect(int rank) const;
    // Hides and stops the effect of that tag and those after it in the
    // clearing order.
    void clearEffects(int tag);
    void playHitEffect(TowerDefine* tower, bool marked);
    void playEffectAnimation(TowerDefine* tower, int tag, bool loop, bool variant);
    // Stops moves, poison, the health bar and status effects.
    void stopEffects();
    void updateHealthBar();
    void hideHealthBar();
    void poisonTick(float dt);
    void smokeTick(float dt);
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
    // The player's designated target.
    bool designated = false;
    int runningEffects = 0;
    int poisonTicks = 0;
    int poisonDamage = 0;
    int smokeTicks = 0;
    // Gate fire stage last shown: 0 none, 1, 2 or 3.
    int fireStage = 0;
    bool markedBy60 = false;
    bool struckBy60 = false;

protected:
    Goods() = default;
    virtual bool init(int kind, float hpFactor, const char* frameName, const char* objectName);
    void payOut();
    // Hit points fall outside a hit (poison, splash, strike): the kill path
    // with its missions fed for the tower kind.
    void dieFromEffect(int towerKind);
    void splashDamage(TowerDefine* tower, int levelIndex);
    void showGateFire(int stage);
    void startSmoke();
    void dressGate();
    void addSpinner();
    static kestrel::KSSpriteFrame* frameNamed(const char* frameName);
    bool isEffectVisible(int tag) const;
    // Frames 1..count of a format with a row (or kNoRow for a format with
    // the index only); a plain wait when none is loaded, null for no frames.
    static constexpr int kNoRow = -1000;
    static kestrel::KSFiniteTimeAction* frameSequence(const char* format, int variant, int count, float delay);
};
