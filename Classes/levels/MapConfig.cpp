/*
 * Builds the level table once, in the constructor. Each constant LevelRow becomes a MapLevel with
 * its wave entries, tower kinds and missions, and the list stays retained until destruction. Level
 * n sits at index n - 1. A 32-bit text hash sits beside the table.
 */
#include "levels/MapConfig.h"

#include "KSNumber.h"
#include "base/KSArray.h"
#include "levels/LevelRows.h"
#include "model/MapLevel.h"
#include "model/MonsterList.h"
#include "model/TimeActionData.h"
#include "model/TowerActionData.h"

#include <string>

namespace {

kestrel::KSArray* buildWaveEntries(const LevelRow& row)
{
    kestrel::KSArray* entries = kestrel::KSArray::create();
    for (int i = 0; i < row.entryCount; ++i) {
        const WaveEntryRow& e = row.entries[i];
        // Two-path rows give every entry the path form of MonsterList; the others leave the path
        // field out.
        MonsterList* entry = row.twoPath ? new MonsterList(e.wave, e.path, e.kind, e.count, e.factor)
                                         : new MonsterList(e.wave, e.kind, e.count, e.factor);
        entry->autorelease();
        entries->addObject(entry);
    }
    return entries;
}

kestrel::KSArray* buildTowerKinds(const LevelRow& row)
{
    kestrel::KSArray* kinds = kestrel::KSArray::create();
    for (int i = 0; i < row.towerKindCount; ++i) {
        // Tower kinds are stored as float numbers, and readers turn them back into int.
        kinds->addObject(kestrel::KSNumber::create(static_cast<float>(row.towerKinds[i])));
    }
    return kinds;
}

kestrel::KSArray* buildMissions(const LevelRow& row)
{
    kestrel::KSArray* missions = kestrel::KSArray::create();
    // Every row yields exactly three missions: timed ones from the time fields, the rest from the
    // tower fields.
    for (const MissionRow& m : row.missions) {
        ActionData* mission = nullptr;
        if (m.timed) {
            mission = new TimeActionData(m.bigIcon, m.smallIcon, m.reward, m.timeLimit, m.type, m.target, m.listText);
        } else {
            mission = new TowerActionData(m.bigIcon, m.smallIcon, m.reward, m.towerKind, m.type, m.target, m.extra);
        }
        mission->autorelease();
        missions->addObject(mission);
    }
    return missions;
}

} // namespace

MapConfig::MapConfig()
{
    initLevels();
}

MapConfig::~MapConfig()
{
    if (m_pLevels != nullptr) {
        m_pLevels->release();
        m_pLevels = nullptr;
    }
}

void MapConfig::initLevels()
{
    kestrel::KSArray* levels = kestrel::KSArray::create();
    for (int i = 0; i < LevelRows::count(); ++i) {
        // at(i) cannot be null here because i stays below count(). Names read "level " plus the
        // row's level field.
        const LevelRow& row = *LevelRows::at(i);
        kestrel::KSArray* entries = buildWaveEntries(row);
        kestrel::KSArray* kinds = buildTowerKinds(row);
        kestrel::KSArray* missions = buildMissions(row);
        kestrel::KSPoint point(row.mapX, row.mapY);
        std::string name = "level " + std::to_string(row.level);
        levels->addObject(MapLevel::create(row.theme, row.waveCount, row.startGold, row.spawnInterval, row.wavePause,
                                           name.c_str(), kinds, entries, row.obstacleHpFactor, missions, point,
                                           row.timeLimit, row.gate, row.gateHp));
    }
    // The list was created autoreleased, so it is retained here and released in the destructor.
    m_pLevels = levels;
    m_pLevels->retain();
}

int MapConfig::levelCount() const
{
    return m_pLevels != nullptr ? static_cast<int>(m_pLevels->count()) : 0;
}

MapLevel* MapConfig::level(int n) const
{
    // Level numbers are 1-based: level 1 is index 0, and 0 or anything past the count gives null.
    if (n < 1 || n > levelCount()) {
        return nullptr;
    }
    return static_cast<MapLevel*>(m_pLevels->objectAtIndex(static_cast<uint32_t>(n - 1)));
}

int32_t hashString(const char* text)
{
    if (text == nullptr) {
        return 0;
    }
    // Unsigned arithmetic wraps without undefined behaviour; char may be
    // unsigned on some targets, so each byte is read as signed explicitly.
    uint32_t h = 0;
    // Example: "ab" gives 0*31+97 = 97, then 97*31+98 = 3105. Bytes above 127 count as negative,
    // and overflow wraps modulo 2^32 before the cast back to signed.
    for (const char* p = text; *p != '\0'; ++p) {
        int32_t byte = static_cast<signed char>(*p);
        h = h * 31u + static_cast<uint32_t>(byte);
    }
    return static_cast<int32_t>(h);
}
