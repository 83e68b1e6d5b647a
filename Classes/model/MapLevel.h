#pragma once

#include "base/KSObject.h"
#include "base/KSPoint.h"

namespace kestrel {
class KSArray;
class KSString;
} // namespace kestrel

// One level's record. Set once by create() and never changed; readers read
// the values directly. Any of the three lists may be null and then reads as
// empty.
class MapLevel : public kestrel::KSObject {
public:
    static constexpr int kRandomTowerKind = 63;

    // Never null. The name is copied; each non-null list is retained.
    static MapLevel* create(int theme, int waveCount, int startGold, int spawnInterval, int wavePause,
                            const char* name, kestrel::KSArray* towerKinds, kestrel::KSArray* waveEntries,
                            float obstacleHpFactor, kestrel::KSArray* missions, kestrel::KSPoint mapPoint,
                            int timeLimit, bool gateLevel, int gateHp);
    ~MapLevel() override;

    bool isTimed() const { return timeLimit != 0; }
    bool isGate() const { return gateLevel != 0; }
    bool isRandomTower() const;
    bool isTwoPath() const;

    // Hit points of a map object under this level's obstacle factor: formed
    // in single precision, cut toward zero (1500 under 1.3 gives 1949).
    int scaledObstacleHp(int baseHp) const { return scaleHp(baseHp, obstacleHpFactor); }
    int gateHitPoints() const { return scaleHp(gateHp, obstacleHpFactor); }
    static int scaleHp(int baseHp, float factor);

    // Picture of the stage point before the level's first clear.
    const char* stagePointFrameName() const;

    const int theme;
    const int waveCount;
    const int startGold;
    const int spawnInterval;
    const int wavePause;
    const int timeLimit;
    const int gateLevel;
    const int gateHp;
    const kestrel::KSPoint mapPoint;
    kestrel::KSString* const name;
    kestrel::KSArray* const towerKinds;
    kestrel::KSArray* const waveEntries;
    const float obstacleHpFactor;
    kestrel::KSArray* const missions;

private:
    MapLevel(int theme, int waveCount, int startGold, int spawnInterval, int wavePause, const char* name,
             kestrel::KSArray* towerKinds, kestrel::KSArray* waveEntries, float obstacleHpFactor,
             kestrel::KSArray* missions, kestrel::KSPoint mapPoint, int timeLimit, bool gateLevel, int gateHp);
};
