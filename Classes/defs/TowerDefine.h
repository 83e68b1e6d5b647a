#pragma once

#include "defs/Objects.h"

namespace kestrel {
class KSArray;
}
class ExPower;

// A tower kind: per-level numbers, projectile, effect and fire animation.
// Any per-level list may be missing; the getters answer 0 (or null) for a
// missing list or a level it does not cover.
class TowerDefine : public Objects {
public:
    // Marks beam and area towers whose effect is immediate.
    static constexpr int kImmediateProjectileSpeed = 80000000;

    // Autoreleased; null when a text is missing. Retains the given lists and
    // copies the texts.
    static TowerDefine* create(int flag, int levels, int id, kestrel::KSSize size, const char* key,
                               const char* frameFormat, kestrel::KSArray* damages, kestrel::KSArray* effects,
                               kestrel::KSArray* fireIntervals, kestrel::KSArray* ranges, kestrel::KSArray* prices,
                               kestrel::KSArray* projectileSpins, int projectileSpeed, double projectileFrameDelay,
                               int projectileFrameCount, const char* projectileFrames, double effectTimeA,
                               int effectCountA, double effectFadeTime, double effectTimeB, int effectCountB,
                               double effectTickTime, int turretTurn, double fireFrameDelay, int fireFrameCount,
                               const char* fireSound, const char* sheetPath);
    ~TowerDefine() override;

    // Levels count from 1.
    int getDamage(int level) const;
    int getFireInterval(int level) const;
    int getRange(int level) const;
    int getProjectileSpin(int level) const;
    ExPower* getEffect(int level) const;
    // Entry 0 is the build price, entry n the upgrade to level n + 1.
    int getPrice(int index) const;

    kestrel::KSArray* damages = nullptr;
    kestrel::KSArray* effects = nullptr;
    kestrel::KSArray* fireIntervals = nullptr;
    kestrel::KSArray* ranges = nullptr;
    kestrel::KSArray* prices = nullptr;
    kestrel::KSArray* projectileSpins = nullptr;
    int projectileSpeed = 0;
    double projectileFrameDelay = 0.0;
    int projectileFrameCount = 0;
    kestrel::KSString* projectileFrames = nullptr;
    // Hit-effect frame delay and count.
    double effectTimeA = 0.0;
    double effectFadeTime = 0.0;
    int effectCountA = 0;
    // Status-effect frame delay and count.
    double effectTimeB = 0.0;
    double effectTickTime = 0.0;
    int effectCountB = 0;
    int turretTurn = 0;
    double fireFrameDelay = 0.0;
    int fireFrameCount = 0;
    kestrel::KSString* fireSound = nullptr;
    kestrel::KSString* sheetPath = nullptr;

protected:
    TowerDefine() = default;
    static int integerAt(const kestrel::KSArray* list, int index);
};
