#pragma once

#include "battle/Goods.h"

namespace kestrel {
class KSArray;
}
class CreepSpeed;
class ExPower;
class MonsterDefine;

// A monster: a target that walks a path by the segment durations of its
// speed table.
class Creep : public Goods {
public:
    static constexpr int kBossKind = 46;
    static constexpr int kStatusTag = -127;
    static constexpr int kMoveTag = 3;
    static constexpr int kResumeTag = 4;
    static constexpr int kSlowTag = 5;
    static constexpr int kBornTag = -28;
    static constexpr int kBornZ = 9;
    static constexpr int kWalkTag = 1;

    // Autoreleased, not added anywhere; null when the kind has no definition.
    static Creep* create(int kind);

    MonsterDefine* getMonsterDefine() const;
    // The point box at the waypoint index, the last one past the end; null
    // without a path.
    kestrel::KSObject* getCurrentWaypoint() const;
    // Advances the index; null at the end of the path (or restarts at 1 when
    // looping). Turns the monster by its direction of travel.
    kestrel::KSObject* nextWaypoint(bool loop);
    // Seconds of the segment starting at the waypoint index; -1 without a
    // speed table.
    float getSegmentDuration() const;
    void runMoveAnimation(MonsterDefine* monster);
    void playBornEffect();
    // Out of play after reaching the Parvel; stays in the pool.
    void vanish();
    void die() override;
    bool applyDamage(TowerDefine* tower, int levelIndex, float factor) override;
    // Where the monster will be after that many seconds along its path.
    kestrel::KSPoint predictPosition(float seconds) override;
    // Moves on to the current waypoint at the current speed factor.
    void resumeMove();
    // A slow (a stun with multiplier 0) for the record's whole seconds.
    void applySlow(ExPower* effect);
    void endSlow();
    // 1 or 2: the path list the monster walks.
    int pathNumber() const;

    int waypointIndex = 0;
    int moveTag = 0;
    CreepSpeed* speedTable = nullptr;
    kestrel::KSArray* path = nullptr;
    float speedFactor = 1.0f;
    // Tower level of the last slow by kinds 50, 64, 60, 54 and 55.
    int lastEffectLevels[5] = {-1, -1, -1, -1, -1};
    bool flipped = false;

protected:
    Creep() = default;
    // Point q moved t seconds along the segment from start towards end.
    kestrel::KSPoint stepAlongSegment(kestrel::KSPoint q, float seconds, kestrel::KSPoint start,
                                      kestrel::KSPoint end) const;
    // True when the tower's level may not replace the slow of its kind.
    bool slowBlocked(int slot, int levelIndex) const;
    void strikeMarked(TowerDefine* tower, int levelIndex);
    void playDeathSound();
};
