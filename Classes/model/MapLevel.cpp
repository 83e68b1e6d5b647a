/*
 * Builds fixed level records. create() allocates and autoreleases; the constructor copies the name
 * into a new KSString and retains each non-null list, and the destructor releases each of these
 * that is non-null. The query methods read the tower kinds and wave entries, and scaleHp turns
 * base hit points and a factor into a saturated int.
 */
#include "model/MapLevel.h"

#include "KSNumber.h"
#include "base/KSArray.h"
#include "base/KSString.h"
#include "model/MonsterList.h"

#include <cmath>
#include <cstdint>

namespace {

// Returns its argument so it can sit in the constructor's initializer list; null passes through
// unretained.
kestrel::KSArray* retained(kestrel::KSArray* array)
{
    if (array != nullptr) {
        array->retain();
    }
    return array;
}

} // namespace

MapLevel::MapLevel(int themeNumber, int waves, int gold, int interval, int pause, const char* levelName,
                   kestrel::KSArray* kinds, kestrel::KSArray* entries, float factor, kestrel::KSArray* levelMissions,
                   kestrel::KSPoint point, int limit, bool gate, int gateHitPoints)
    : theme(themeNumber),
      waveCount(waves),
      startGold(gold),
      spawnInterval(interval),
      wavePause(pause),
      timeLimit(limit),
      gateLevel(gate ? 1 : 0),
      gateHp(gateHitPoints),
      mapPoint(point),
      name(levelName != nullptr ? new kestrel::KSString(levelName) : nullptr),
      towerKinds(retained(kinds)),
      waveEntries(retained(entries)),
      obstacleHpFactor(factor),
      missions(retained(levelMissions))
{
}

MapLevel* MapLevel::create(int theme, int waveCount, int startGold, int spawnInterval, int wavePause,
                           const char* name, kestrel::KSArray* towerKinds, kestrel::KSArray* waveEntries,
                           float obstacleHpFactor, kestrel::KSArray* missions, kestrel::KSPoint mapPoint,
                           int timeLimit, bool gateLevel, int gateHp)
{
    MapLevel* level = new MapLevel(theme, waveCount, startGold, spawnInterval, wavePause, name, towerKinds,
                                   waveEntries, obstacleHpFactor, missions, mapPoint, timeLimit, gateLevel, gateHp);
    // The caller must retain the level to keep it past the current autorelease pool.
    level->autorelease();
    return level;
}

MapLevel::~MapLevel()
{
    if (name != nullptr) {
        name->release();
    }
    if (towerKinds != nullptr) {
        towerKinds->release();
    }
    if (waveEntries != nullptr) {
        waveEntries->release();
    }
    if (missions != nullptr) {
        missions->release();
    }
}

bool MapLevel::isRandomTower() const
{
    // Only a list of exactly one entry can mean a random tower; that entry's float value must
    // equal kRandomTowerKind.
    if (towerKinds == nullptr || towerKinds->count() != 1) {
        return false;
    }
    auto* kind = static_cast<kestrel::KSNumber*>(towerKinds->objectAtIndex(0));
    return kind != nullptr && kind->m_fValue == static_cast<float>(kRandomTowerKind);
}

bool MapLevel::isTwoPath() const
{
    kestrel::KSObject* object = nullptr;
    KS_ARRAY_FOREACH(waveEntries, object)
    {
        // Each wave entry is treated as a MonsterList; one entry on path 2 is enough.
        if (static_cast<MonsterList*>(object)->path == 2) {
            return true;
        }
    }
    return false;
}

int MapLevel::scaleHp(int baseHp, float factor)
{
    float product = static_cast<float>(baseHp) * factor;
    // Out-of-range products saturate instead of being undefined.
    if (!(product > -2147483648.0f)) {
        return std::isnan(product) ? 0 : INT32_MIN;
    }
    if (product >= 2147483648.0f) {
        return INT32_MAX;
    }
    // Cuts toward zero: -2.7 becomes -2.
    return static_cast<int>(product);
}

const char* MapLevel::stagePointFrameName() const
{
    // Tested before the gate, so a level that is both timed and a gate shows the boss picture.
    if (isTimed()) {
        return "stagepoint_boss.png";
    }
    if (isGate()) {
        return "stagepoint_gate.png";
    }
    return "stagepoint_adv.png";
}
