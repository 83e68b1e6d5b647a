/*
 * Drives creep waves: picking each path's next monster from the level's wave entries, reusing or
 * creating creeps, giving them hit points, setting them moving, and deciding when a wave ends.
 * nextWave advances wave, then spawnCreep and spawnCreep2 pull kinds through nextSpawnKind. That
 * method's per-path cursor and counter walk the entries in order. Each non-boss creep takes the
 * next spawnSerial, whose creepIndexTable slot holds its creepPool index, and adds to aliveCount.
 * checkWaveEnd runs when that count reaches zero; it schedules the next wave, wins, or starts
 * another endless cycle on gate levels.
 */
#include "data/DataModel.h"

#include "CPlatfromSizeAdapter.h"
#include "KSNumber.h"
#include "actions/KSCallFuncN.h"
#include "actions/KSMoveTo.h"
#include "actions/KSSequence.h"
#include "base/KSArray.h"
#include "base/KSDictionary.h"
#include "battle/AnimeFamily.h"
#include "battle/ChildCreep.h"
#include "battle/Creep.h"
#include "battle/CreepIndex.h"
#include "battle/CreepSpeed.h"
#include "battle/TutorialLayer.h"
#include "data/MapObjectSource.h"
#include "defs/MonsterDefine.h"
#include "defs/ObjectConfig.h"
#include "model/MapLevel.h"
#include "model/MonsterList.h"
#include "platform/KSLog.h"
#include "save/UsersData.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

using namespace kestrel;

namespace {
// nextSpawnKind returns this when a path has nothing left; spawnOnPath treats every kind below 3
// as nothing to spawn.
constexpr int kNothingToSpawn = 2;
constexpr int kCreepZ = 8;
constexpr int kLastWaveSound = 2;
// hpFactors slot used for every flyer of a flying group.
constexpr int kFlyingFactorIndex = 16;
// Upper bound on the numbered flight marks searched for one group.
constexpr int kMaxFlightMarks = 256;
constexpr int kLastSmallKind = 30;
constexpr int kHeavyKind = 31;
constexpr double kMaxHp = static_cast<double>(INT_MAX);

// Float results cut toward zero, saturated into 0..INT_MAX.
int saturatedInt(double value)
{
    // NaN and values at or below zero give 0.
    if (!(value > 0.0))
        return 0;
    return value >= kMaxHp ? INT_MAX : static_cast<int>(value);
}

// Base hit points times factor, cut towards zero and saturated into 0..UINT_MAX.
unsigned scaledHp(int base, float factor)
{
    const float value = static_cast<float>(base) * factor;
    if (!(value > 0.0f))
        return 0;
    return value >= 4294967295.0f ? UINT_MAX : static_cast<unsigned>(value);
}

// Hit point multiplier by theme: 0.7, 0.8, and otherwise 0.9.
double themeFactor(int theme)
{
    if (theme == 1)
        return 0.7;
    if (theme == 2)
        return 0.8;
    return 0.9;
}

KSPoint pointOf(KSObject* box) { return static_cast<KSNumber*>(box)->m_point; }

// Duration for covering the larger of the horizontal and vertical distances at speed; for example,
// (0,0) to (30,40) at speed 20 gives 2.0. A speed below 1 gives 0, an instant move.
float straightDuration(KSPoint from, KSPoint to, int speed)
{
    if (speed < 1)
        return 0.0f;
    return std::max(std::fabs(to.x - from.x), std::fabs(to.y - from.y)) / static_cast<float>(speed);
}
} // namespace

// On a looping path only wave advances; otherwise serials restart at 0 and every index slot is
// cleared to -1 for the new wave.
void DataModel::nextWave()
{
    wave += 1;
    lastWaveSpawned = false;
    if (loopPath)
        return;
    spawnSerial = 0;
    KSObject* slot = nullptr;
    KS_ARRAY_FOREACH(creepIndexTable, slot)
    static_cast<CreepIndex*>(slot)->index = -1;
}

// Returns the next kind for path, or kNothingToSpawn. counter is 1-based within the entry at
// cursor. Entries of earlier waves, of the other path, or whose count is used up are skipped, with
// counter restarting at 1. For example, with one entry of wave 1, path 1 and count 2, calls return
// its kind twice; on the third, counter 3 exceeds the count, the cursor runs off the end, nothing
// is returned and counter is back at 0.
int DataModel::nextSpawnKind(int path)
{
    int& counter = path == 1 ? entrySpawned1 : entrySpawned2;
    int& cursor = path == 1 ? entryIndex1 : entryIndex2;
    counter += 1;
    KSArray* entries = levelRecord ? levelRecord->waveEntries : nullptr;
    if (!entries || entries->count() == 0)
        return kNothingToSpawn;
    const int count = static_cast<int>(entries->count());
    MonsterList* entry = nullptr;
    while (cursor < count) {
        entry = static_cast<MonsterList*>(entries->objectAtIndex(static_cast<uint32_t>(cursor)));
        if (entry->wave >= wave && entry->path == path && counter <= entry->count)
            break;
        counter = 1;
        ++cursor;
    }
    // An entry for a later wave stays under the cursor; counter goes to 0 so the next call starts
    // at 1 on it.
    if (cursor >= count || entry->wave > wave) {
        counter = 0;
        return kNothingToSpawn;
    }
    const int slot = entry->kind - kFirstMonsterKind;
    // The entry's hpFactor is stored for its kind when the entry's first creep spawns, so every
    // creep of that entry uses it.
    if (counter == 1 && hpFactors && slot >= 0 && static_cast<uint32_t>(slot) < hpFactors->count())
        hpFactors->replaceObjectAtIndex(static_cast<uint32_t>(slot), KSNumber::create(entry->hpFactor));
    return entry->kind;
}

bool DataModel::spawnCreep() { return spawnOnPath(1); }

bool DataModel::spawnCreep2() { return spawnOnPath(2); }

// Returns false when nothing was due or the level is over, and true whenever an entry was
// consumed, even if no creep could be made.
bool DataModel::spawnOnPath(int path)
{
    if (!levelRecord || levelOver)
        return false;
    const int kind = nextSpawnKind(path);
    if (kind < 3)
        return false;
    if (kind == kFlyingGroupKind) {
        // The group first, so that a dry nested tick cannot end the wave
        // before the group is counted.
        spawnFlyingGroup();
        if (battleLayer)
            battleLayer->spawnTick(0.0f);
        return true;
    }
    bool isNew = false;
    Creep* creep = takeCreep(kind, path, isNew);
    if (!creep) {
        KSLog("wave entry of kind %d has no monster", kind);
        return true;
    }
    registerSpawn(creep);
    // Hit points come from the define's base through monsterHitPoints, and all three hit point
    // fields start equal.
    const int hp = monsterHitPoints(kind, creep->getMonsterDefine()->hp);
    creep->hitPoints = creep->pendingHitPoints = creep->maxHitPoints = hp;
    if (KSObject* start = creep->getCurrentWaypoint())
        creep->setPosition(pointOf(start));
    creep->runMoveAnimation(creep->getMonsterDefine());
    startFirstMove(creep, isNew);
    return true;
}

// A creep that is not visible counts as idle and can be reused for the same kind.
Creep* DataModel::findIdleCreep(int kind) const
{
    KSObject* item = nullptr;
    KS_ARRAY_FOREACH(creepPool, item)
    {
        auto* creep = static_cast<Creep*>(item);
        if (!creep->isVisible() && creep->getKind() == kind)
            return creep;
    }
    return nullptr;
}

// Index of creep in creepPool, or -1 when it is absent or there is no pool.
int DataModel::poolIndexOf(Creep* creep) const
{
    const uint32_t index = creepPool ? creepPool->indexOfObject(creep) : UINT32_MAX;
    return index == UINT32_MAX ? -1 : static_cast<int>(index);
}

// Returns an idle creep of kind, or a new one added to creepPool; isNew tells which. Either way it
// gets the path's points and a speed table: the first table whose speed equals the define's speed,
// or else the path's last table.
Creep* DataModel::takeCreep(int kind, int path, bool& isNew)
{
    if (!creepPool)
        return nullptr;
    Creep* creep = findIdleCreep(kind);
    isNew = creep == nullptr;
    if (creep) {
        creep->waypointIndex = 0;
        creep->dead = false;
    } else {
        creep = Creep::create(kind);
        if (!creep)
            return nullptr;
        creepPool->addObject(creep);
    }
    creep->runningEffects = 0;
    creep->path = path == 1 ? pathPoints1 : pathPoints2;
    KSArray* tables = path == 1 ? creepSpeeds1 : creepSpeeds2;
    creep->speedTable = nullptr;
    KSObject* item = nullptr;
    KS_ARRAY_FOREACH(tables, item)
    {
        auto* table = static_cast<CreepSpeed*>(item);
        if (table->speed == creep->getMonsterDefine()->speed) {
            creep->speedTable = table;
            break;
        }
    }
    if (!creep->speedTable && tables && tables->count() > 0)
        creep->speedTable = static_cast<CreepSpeed*>(tables->lastObject());
    return creep;
}

// The boss gets serial -1 and is left out of aliveCount and the index table; removeGoods handles
// it separately. Every other creep takes the next serial, writes its pool index into that slot,
// and counts as alive.
void DataModel::registerSpawn(Creep* creep)
{
    if (creep->getKind() == Creep::kBossKind) {
        bossCreep = creep;
        creep->spawnSerial = -1;
        return;
    }
    creep->spawnSerial = spawnSerial;
    setCreepIndex(poolIndexOf(creep), spawnSerial);
    spawnSerial += 1;
    aliveCount += 1;
}

// Negative or out-of-range serials read as -1, the same as a cleared slot.
int DataModel::getCreepIndex(int serial) const
{
    if (!creepIndexTable || serial < 0 || static_cast<uint32_t>(serial) >= creepIndexTable->count())
        return -1;
    return static_cast<CreepIndex*>(creepIndexTable->objectAtIndex(static_cast<uint32_t>(serial)))->index;
}

// Grows the table by 30 slots of -1 at a time until serial fits; for example, 30 slots and serial
// 45 grow it to 60. Negative serials are ignored.
void DataModel::setCreepIndex(int poolIndex, int serial)
{
    if (!creepIndexTable || serial < 0)
        return;
    while (static_cast<uint32_t>(serial) >= creepIndexTable->count()) {
        for (int i = 0; i < 30; ++i) {
            auto* slot = new CreepIndex(-1);
            creepIndexTable->addObject(slot);
            slot->release();
        }
    }
    static_cast<CreepIndex*>(creepIndexTable->objectAtIndex(static_cast<uint32_t>(serial)))->index = poolIndex;
}

float DataModel::hpFactorOf(int kind) const
{
    const int slot = kind - kFirstMonsterKind;
    if (!hpFactors || slot < 0 || static_cast<uint32_t>(slot) >= hpFactors->count())
        return 1.0f;
    return static_cast<KSNumber*>(hpFactors->objectAtIndex(static_cast<uint32_t>(slot)))->m_fValue;
}

// Scales base by the kind's hpFactor. On gate levels, kinds up to the flying group kind add
// endlessBonusHp, kind 35 grows 1.5 times, and other kinds double for each endless cycle after the
// first. The theme and mercy factors follow, with a minimum of 1. For example, base 100, factor 1,
// theme 1 and no gate give 70, or 49 under mercy (70 x 0.71 = 49.7, cut).
int DataModel::monsterHitPoints(int kind, int base) const
{
    const unsigned scaled = scaledHp(base, hpFactorOf(kind));
    double hp = scaled;
    // levelRecord must be set; spawnOnPath checks it before calling here.
    if (levelRecord->isGate()) {
        if (kind <= kFlyingGroupKind)
            hp = static_cast<double>(scaled) + static_cast<double>(endlessBonusHp);
        else if (kind == 35)
            hp = static_cast<double>(scaled) * std::pow(1.5, endlessCycle - 1);
        else
            hp = static_cast<double>(scaled) * std::pow(2.0, endlessCycle - 1);
    }
    int value = saturatedInt(hp);
    value = saturatedInt(static_cast<double>(value) * themeFactor(theme));
    value = static_cast<int>(static_cast<float>(value) * getMercyFactor());
    return std::max(1, value);
}

// Hit points drop to 0.71 only on the highest opened level, and only after finalLevelFailCount
// reaches 3.
float DataModel::getMercyFactor() const
{
    if (currentLevel == usersData->getOpenedLevel() && usersData->finalLevelFailCount >= 3)
        return 0.71f;
    return 1.0f;
}

// A new or detached creep is added to the battle layer. A reused one is reset to full opacity,
// visibility, speed and scale, with its status node hidden and its effect levels at -1. It then
// starts its move to the next waypoint, which calls TutorialLayer::onCreepStep on arrival.
void DataModel::startFirstMove(Creep* creep, bool isNew)
{
    if (isNew || !creep->getParent()) {
        if (battleLayer)
            battleLayer->addChild(creep, kCreepZ);
    } else {
        if (KSNode* status = creep->getChildByTag(Creep::kStatusTag))
            status->setVisible(false);
        creep->setOpacity(255);
        creep->setVisible(true);
        creep->speedFactor = 1.0f;
        creep->setScale(1.0f);
        std::fill(std::begin(creep->lastEffectLevels), std::end(creep->lastEffectLevels), -1);
        // Nothing of its last life shows on the new one.
        creep->markedBy60 = false;
        creep->designated = false;
        creep->struckBy60 = false;
        creep->poisonTicks = 0;
        creep->smokeTicks = 0;
        creep->stopEffects();
    }
    creep->playBornEffect();
    const float duration = creep->getSegmentDuration();
    KSObject* next = creep->nextWaypoint(loopPath);
    if (!next || !battleLayer)
        return;
    KSAction* move = KSSequence::create(KSMoveTo::create(duration, pointOf(next)),
                                        KSCallFuncN::create(battleLayer, callfuncN_selector(TutorialLayer::onCreepStep)));
    // The same tag is stored in moveTag, marking this action as the creep's move.
    move->setTag(Creep::kMoveTag);
    creep->moveTag = Creep::kMoveTag;
    creep->runAction(move);
}

// Runs only when no creep is alive and the level is still going. After the last wave, a gate level
// whose gate still stands starts another endless cycle, a living boss defers the win to its
// removal, and any other level is won. Before the last wave, a destroyed gate wins; otherwise the
// next wave is scheduled after wavePause.
void DataModel::checkWaveEnd()
{
    if (!levelRecord || levelOver || aliveCount != 0)
        return;
    // Cleared so that later removals, which check allSpawned, skip this method until it is set
    // again.
    allSpawned = false;
    const int waveCount = levelRecord->waveCount;
    if (wave + 1 > waveCount) {
        if (levelRecord->isGate() && !gateDestroyed) {
            startEndlessCycle();
            return;
        }
        if (bossCreep)
            return;
        winLevel();
        return;
    }
    if (levelRecord->isGate() && gateDestroyed) {
        winLevel();
        return;
    }
    if (battleLayer)
        battleLayer->scheduleNextWave(levelRecord->wavePause);
    // Warns on normal levels when the coming wave is the last; for example, waveCount 10 and wave
    // 9 give 11 > 10.
    if (wave + 2 > waveCount && !loopPath && !levelRecord->isGate()) {
        playEffect(kLastWaveSound);
        if (effectLayer)
            effectLayer->showLastWaveTip();
    }
}

// Raises endlessBonusHp by the scaled hit points of the latest entry at or below index min(wave,
// count-1), never index 0, whose kind is at most the flying group kind. The heavy kind adds its
// value divided by 1.2, kinds above 30 divided by 0.7. A kind without a MonsterDefine ends the
// scan without a raise. Waves then restart from 0 with the path-1 cursor rewound and hpFactors
// reset to 1.
void DataModel::startEndlessCycle()
{
    endlessCycle += 1;
    KSArray* entries = levelRecord->waveEntries;
    // With no entries, last is 0 and the loop body never runs.
    const int last = entries ? std::min(wave, static_cast<int>(entries->count()) - 1) : 0;
    for (int i = last; i >= 1; --i) {
        auto* entry = static_cast<MonsterList*>(entries->objectAtIndex(static_cast<uint32_t>(i)));
        if (entry->kind > kFlyingGroupKind)
            continue;
        auto* monster = dynamic_cast<MonsterDefine*>(getDefine(entry->kind));
        if (!monster)
            break;
        const double value = scaledHp(monster->hp, hpFactorOf(entry->kind));
        double raise = value;
        if (entry->kind == kHeavyKind)
            raise = value / 1.2;
        else if (entry->kind > kLastSmallKind && entry->kind != kHeavyKind)
            raise = value / 0.7;
        endlessBonusHp = saturatedInt(static_cast<double>(endlessBonusHp) + raise);
        break;
    }
    wave = 0;
    entryIndex1 = 0;
    for (uint32_t i = 0; hpFactors && i < hpFactors->count(); ++i)
        hpFactors->replaceObjectAtIndex(i, KSNumber::create(1.0f));
    if (battleLayer)
        battleLayer->scheduleNextWave(levelRecord->wavePause);
}

// levelOver lets this run only once; any later call returns at once.
void DataModel::winLevel()
{
    if (levelOver)
        return;
    playMusic(0, 2);
    levelOver = true;
    modalFlag = true;
    if (battleLayer)
        battleLayer->gameWin();
    battleRunning = false;
}

// Queues count children at point for later spawning and counts them as alive at once, so the wave
// can't end while they wait.
void DataModel::addChildCreep(KSPoint point, int path, int waypointIndex, int count, int parentKind)
{
    if (!levelRecord || count < 1)
        return;
    if (!childGroups) {
        childGroups = KSArray::createWithCapacity(10);
        childGroups->retain();
    }
    auto* group = new ChildCreep(point, path, waypointIndex, count, parentKind);
    childGroups->addObject(group);
    group->release();
    aliveCount += count;
}

// Spawns one child from each group that still has a count, per call, and returns whether any
// appeared. Children take serials but add nothing to aliveCount, because addChildCreep already
// counted them.
bool DataModel::spawnChildCreeps()
{
    if (!levelRecord || !childGroups)
        return false;
    bool spawned = false;
    for (uint32_t i = 0; i < childGroups->count(); ++i) {
        auto* group = static_cast<ChildCreep*>(childGroups->objectAtIndex(i));
        if (group->count <= 0)
            continue;
        group->count -= 1;
        // A child is always the kind right after its parent's.
        const int kind = group->parentKind + 1;
        bool isNew = false;
        Creep* child = takeCreep(kind, group->path, isNew);
        if (!child) {
            // Never spawned: it no longer counts as alive.
            aliveCount -= 1;
            continue;
        }
        child->spawnSerial = spawnSerial;
        setCreepIndex(poolIndexOf(child), spawnSerial);
        spawnSerial += 1;
        MonsterDefine* childDefine = child->getMonsterDefine();
        // Child hit points are the child define's hp scaled by the parent's factor, times levels,
        // times 0.1, then mercy, with a minimum of 1. For example, hp 200, factor 1.5 and levels 2
        // give 2 x 300 x 0.1 = 60.
        const double parentScaled =
            static_cast<double>(static_cast<float>(childDefine->hp) * hpFactorOf(group->parentKind));
        int hp = saturatedInt(static_cast<double>(childDefine->levels) * parentScaled * 0.1);
        hp = std::max(1, static_cast<int>(static_cast<float>(hp) * getMercyFactor()));
        child->hitPoints = child->pendingHitPoints = child->maxHitPoints = hp;
        child->setPosition(group->point);
        child->waypointIndex = group->waypointIndex - 1;
        child->runMoveAnimation(childDefine);
        if (isNew) {
            if (battleLayer)
                battleLayer->addChild(child, kCreepZ);
        } else {
            child->setOpacity(255);
            child->setVisible(true);
            child->speedFactor = 1.0f;
        }
        spawned = true;
        KSObject* next = child->nextWaypoint(loopPath);
        if (!battleLayer)
            continue;
        if (!next) {
            // Born past the last waypoint: it arrives at once.
            battleLayer->onCreepStep(child);
            continue;
        }
        // The child travels in a straight line at its speed table's speed, not for the segment
        // duration that wave creeps use.
        const int speed = child->speedTable ? child->speedTable->speed : 0;
        KSAction* move = KSSequence::create(
            KSMoveTo::create(straightDuration(group->point, pointOf(next), speed), pointOf(next)),
            KSCallFuncN::create(battleLayer, callfuncN_selector(TutorialLayer::onCreepStep)));
        move->setTag(Creep::kMoveTag);
        child->moveTag = Creep::kMoveTag;
        child->runAction(move);
    }
    return spawned;
}

// Collects each distinct monster speed in the dictionary's iteration order, up to and including
// the entry keyed by the boss kind. Entries that are not a MonsterDefine are skipped, but the boss
// check still applies to them.
KSArray* DataModel::getSpeedTypes() const
{
    KSArray* speeds = new KSArray(6);
    KSDictElement* element = nullptr;
    KS_DICT_FOREACH(objectConfig->monstersById, element)
    {
        auto* monster = dynamic_cast<MonsterDefine*>(element->getObject());
        if (monster) {
            bool known = false;
            KSObject* item = nullptr;
            KS_ARRAY_FOREACH(speeds, item)
            known = known || static_cast<KSNumber*>(item)->m_fValue == static_cast<float>(monster->speed);
            if (!known)
                speeds->addObject(KSNumber::create(static_cast<float>(monster->speed)));
        }
        if (element->getIntKey() == Creep::kBossKind)
            break;
    }
    return speeds;
}

// Spawns one flyer on path 1 for each mark F3PT1, F3PT2 and so on among the level's PATH objects.
// It stops at the first missing mark, at 256, or when no creep can be made. Flyers are registered
// like wave creeps. Their hit points use the flying factor slot and mercy, without the theme or
// gate scaling of monsterHitPoints.
void DataModel::spawnFlyingGroup()
{
    if (!mapObjects || !levelRecord)
        return;
    CPlatfromSizeAdapter* adapter = CPlatfromSizeAdapter::sharedAdapter();
    const float scale = adapter->artFactor();
    for (int i = 1; i <= kMaxFlightMarks; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "F3PT%d", i);
        MapObjectSource::MapObject mark;
        if (!mapObjects->findObject(currentLevel, "PATH", name, mark))
            break;
        bool isNew = false;
        Creep* flyer = takeCreep(kFlyingGroupKind, 1, isNew);
        if (!flyer)
            break;
        registerSpawn(flyer);
        int hp = static_cast<int>(scaledHp(flyer->getMonsterDefine()->hp, hpFactorOf(kFirstMonsterKind + kFlyingFactorIndex)));
        hp = std::max(1, static_cast<int>(static_cast<float>(hp) * getMercyFactor()));
        flyer->hitPoints = flyer->pendingHitPoints = flyer->maxHitPoints = hp;
        // Map coordinates are scaled by the art factor, moved half a tile right and a sixteenth of
        // a tile down, then shifted by the adapter offset. For example, factor 2, mark (100, 200),
        // 64-point tiles and zero offset give (232, 396).
        const float x = scale * static_cast<float>(mark.x) + static_cast<float>(static_cast<int>(tileSize.width * 0.5f)) +
                        adapter->offset.x;
        const float y = scale * static_cast<float>(mark.y) -
                        static_cast<float>(static_cast<int>(tileSize.height * 0.0625f)) + adapter->offset.y;
        flyer->setPosition(KSPoint(x, y));
        // The mark's index, at least 0, is the waypoint the flyer heads for first; it moves
        // straight there rather than to the following one.
        flyer->waypointIndex = std::max(0, mark.index);
        flyer->runMoveAnimation(flyer->getMonsterDefine());
        if (isNew) {
            if (battleLayer)
                battleLayer->addChild(flyer, kCreepZ);
        } else {
            flyer->setOpacity(255);
            flyer->setVisible(true);
            flyer->speedFactor = 1.0f;
        }
        flyer->playBornEffect();
        KSObject* target = flyer->getCurrentWaypoint();
        if (!target || !battleLayer)
            continue;
        const int speed = flyer->speedTable ? flyer->speedTable->speed : 0;
        KSAction* move = KSSequence::create(
            KSMoveTo::create(straightDuration(flyer->getPosition(), pointOf(target), speed), pointOf(target)),
            KSCallFuncN::create(battleLayer, callfuncN_selector(TutorialLayer::onCreepStep)));
        move->setTag(Creep::kMoveTag);
        flyer->moveTag = Creep::kMoveTag;
        flyer->runAction(move);
    }
}
