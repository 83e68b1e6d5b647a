/*
 * Holds the game's single DataModel, created lazily by getModel and destroyed by purgeModel, plus
 * its battle setup and sound helpers. getModel builds the model, whose init loads the save record,
 * the object definitions and the game-centre link. resetForLevel then clears the last battle,
 * looks up the current level's record, offsets the starting gold by a random base, allocates the
 * battle lists, copies the level's missions and picks a gem budget by theme. Every battle list is
 * owned through one retain, and releaseList nulls each pointer so releasing twice is harmless. The
 * sound helpers check the user's settings before calling SoundOutput.
 */
#include "data/DataModel.h"

#include "CPlatfromSizeAdapter.h"
#include "KSNumber.h"
#include "base/KSArray.h"
#include "battle/CreepIndex.h"
#include "data/RenderTextureCanvas.h"
#include "data/SoundOutput.h"
#include "data/TmxMapObjects.h"
#include "defs/ObjectConfig.h"
#include "levels/MapConfig.h"
#include "model/ActionData.h"
#include "model/MapLevel.h"
#include "nodes/KSNode.h"
#include "platform/GameCenterInterface.h"
#include "platform/KSLog.h"
#include "platform/RandomSource.h"
#include "save/UsersData.h"
#include "support/KSFileUtils.h"

#include <cassert>
#include <cstdio>
#include <string>

using namespace kestrel;

namespace {
DataModel* g_model = nullptr;
bool g_constructing = false;
// Effects played since the effect engine was last recycled.
uint32_t g_effectCounter = 0;

// Gold and small kills are stored encoded, never as plain counts: gold offset by a random base,
// small kills as 3 + 7 × count.
constexpr int kGoldBaseRange = 1 << 20;
constexpr int32_t kSmallKillsStart = 3;
constexpr int32_t kSmallKillsStep = 7;
constexpr uint32_t kEffectRecycleCount = 25;
constexpr int kFigureWithBonusHp = 1687;
constexpr int kBombSound = 26;
constexpr int kMissionSlots = 3;

template <typename T> void releaseList(T*& list)
{
    if (list) {
        list->release();
        list = nullptr;
    }
}

KSArray* retainedList(uint32_t capacity)
{
    KSArray* list = KSArray::createWithCapacity(capacity);
    list->retain();
    return list;
}
} // namespace

// A failed init deletes the half-built model and returns null, leaving g_model unset so the next
// call tries again.
DataModel* DataModel::getModel()
{
    if (g_model)
        return g_model;
    // Anything reached while the model is being built must not ask for it.
    assert(!g_constructing);
    if (g_constructing)
        return nullptr;
    g_constructing = true;
    auto* model = new DataModel();
    if (!model->init()) {
        delete model;
        g_constructing = false;
        return nullptr;
    }
    g_model = model;
    g_constructing = false;
    return g_model;
}

// g_model is cleared before the release, and the effect counter is reset so a new model starts a
// fresh recycle cycle.
void DataModel::purgeModel()
{
    if (!g_model)
        return;
    DataModel* model = g_model;
    g_model = nullptr;
    model->release();
    g_effectCounter = 0;
}

DataModel::DataModel()
{
    // Example: with a base of 500000 and a level starting gold of 220, resetForLevel stores
    // 500220.
    m_goldBase = RandomSource::uniform(kGoldBaseRange);
    m_maskedGold = m_goldBase;
    m_maskedSmallKills = kSmallKillsStart;
    writablePath = KSString(KSFileUtils::sharedFileUtils()->getWritablePath());
    m_levelMaps = new TmxMapObjects();
    mapObjects = m_levelMaps;
    m_renderTextures = new RenderTextureCanvasFactory();
    screenshotCanvases = m_renderTextures;
}

// Any early false return leaves the members acquired so far for the destructor, which skips the
// null ones.
bool DataModel::init()
{
    mapConfig = new MapConfig();
    usersData = UsersData::create(mapConfig);
    if (!usersData)
        return false;
    usersData->retain();
    usersData->load();
    effectsCapped = SoundOutput::shared()->isEffectCountCapped();
    // Definitions are loaded at the full art scale on HD-art devices and at 1 otherwise.
    const int artScale = CPlatfromSizeAdapter::sharedAdapter()->hdArt ? ObjectConfig::kFullArtScale : 1;
    objectConfig = ObjectConfig::create(artScale);
    if (!objectConfig)
        return false;
    objectConfig->retain();
    endlessCycle = 1;
    gateTipPending = true;
    gameCenter = GameCenterInterface::create();
    gameCenter->retain();
    gameCenter->setICloudOpend(usersData->iCloudOpen);
    gameCenter->startGameCenter(usersData->gameCenterOn);
    return true;
}

DataModel::~DataModel()
{
    // resetBattleState writes through usersData, so it only runs when the save record was created.
    if (usersData)
        resetBattleState();
    releaseList(usersData);
    releaseList(objectConfig);
    releaseList(mapConfig);
    releaseList(gameCenter);
    delete m_levelMaps;
    delete m_renderTextures;
}

// Returns every per-battle field to its start value and draws a fresh gold base, so the masked
// gold differs from the last battle even at equal amounts.
void DataModel::resetBattleState()
{
    battleResult = 0;
    levelOver = false;
    loopPath = false;
    childTimerRunning = false;
    spawnFrozen = false;
    lastWaveSpawned = false;
    usersData->userLoseStar = false;
    wave = 0;
    playerTarget = nullptr;
    bossCreep = nullptr;
    entryIndex1 = entryIndex2 = 0;
    spawnSerial = 0;
    aliveCount = 0;
    entrySpawned1 = entrySpawned2 = 0;
    countdown = 0;
    elapsed = 0.0f;
    killCount = 0;
    gemsToDrop = killsToNextGem = gemsDropped = 0;
    mapStyle = 0;
    newTowerNotice = 0;
    levelRecord = nullptr;
    endlessCycle = 1;
    m_maskedSmallKills = kSmallKillsStart;
    fireIntervalFactor = 1.0f;
    m_goldBase = RandomSource::uniform(kGoldBaseRange);
    m_maskedGold = m_goldBase;
    releaseBattleLists();
}

// Safe to call when the lists are already null: the loops skip null arrays and releaseList skips
// null pointers.
void DataModel::releaseBattleLists()
{
    // Running animations hold their targets: the battle's targets stop theirs.
    for (KSArray* targets : {creepPool, obstacles}) {
        KSObject* item = nullptr;
        if (targets)
            KS_ARRAY_FOREACH(targets, item)
            {
                auto* node = static_cast<KSNode*>(item);
                node->stopAllActions();
                node->unscheduleAllSelectors();
            }
    }
    for (KSArray** list : {&creepSpeeds1, &creepSpeeds2, &builtTowers, &creepPool, &creepIndexTable,
                           &pathPoints1, &pathPoints2, &buildSites, &obstacles, &childGroups,
                           &randomTowerSites, &hpFactors, &battleMissions})
        releaseList(*list);
}

// Capacities are only starting sizes. hpFactors starts with 30 factors of 1.0 and creepIndexTable
// with 30 slots holding -1.
void DataModel::createBattleLists()
{
    creepSpeeds1 = retainedList(6);
    creepSpeeds2 = retainedList(6);
    builtTowers = retainedList(3);
    creepPool = retainedList(68);
    creepIndexTable = retainedList(30);
    pathPoints1 = retainedList(10);
    pathPoints2 = retainedList(10);
    buildSites = retainedList(10);
    obstacles = retainedList(10);
    hpFactors = retainedList(5);
    for (int i = 0; i < kHpFactorCount; ++i)
        hpFactors->addObject(KSNumber::create(1.0f));
    for (int i = 0; i < 30; ++i) {
        auto* slot = new CreepIndex(-1);
        creepIndexTable->addObject(slot);
        // The array keeps its own reference, so this release leaves the slot alive exactly as long
        // as the table.
        slot->release();
    }
}

bool DataModel::resetForLevel()
{
    resetBattleState();
    MapLevel* record = mapConfig->level(currentLevel);
    // The battle state was already reset and its lists released, so a failed lookup leaves no
    // battle lists behind.
    if (!record) {
        KSLog("no level record for level %d", currentLevel);
        return false;
    }
    levelRecord = record;
    theme = record->theme;
    m_maskedGold = m_goldBase + record->startGold;
    createBattleLists();

    if (record->missions && record->missions->count() > 0) {
        battleMissions = retainedList(kMissionSlots);
        const int doneBits = usersData->getMissionBits(currentLevel);
        for (uint32_t i = 0; i < record->missions->count(); ++i) {
            // Each mission is a copy, so closing it never touches the level table. Bit i of the
            // saved bits closes mission i: bits 5 (binary 101) close missions 0 and 2.
            auto* mission = static_cast<ActionData*>(record->missions->objectAtIndex(i)->copy());
            if (doneBits & (1 << i))
                mission->close(true);
            battleMissions->addObject(mission);
            mission->release();
        }
    }

    // Themes outside 1 to 6 drop no gems.
    switch (theme) {
    case 1: gemsToDrop = 5 + RandomSource::uniform(6); break;
    case 2: gemsToDrop = 5 + RandomSource::uniform(11); break;
    case 3: gemsToDrop = 10 + RandomSource::uniform(16); break;
    case 4:
    case 5:
    case 6: gemsToDrop = 15 + RandomSource::uniform(16); break;
    default: gemsToDrop = 0; break;
    }
    killsToNextGem = 10 + RandomSource::uniform(20);
    usersData->setLastPlayedLevel(currentLevel, false);
    // The figure with the bonus gives 12 hit points; any other gives 10.
    parvelHp = usersData->getCurParvelFigure() == kFigureWithBonusHp ? 12 : 10;
    return true;
}

void DataModel::clearLevel() { resetBattleState(); }

// Only sets keepTextures; a level different from the last played one leaves an earlier true in
// place.
void DataModel::setCurrentLevel(int level)
{
    currentLevel = level;
    if (level == usersData->getLastPlayedLevel())
        keepTextures = true;
}

Objects* DataModel::getDefine(int id) const { return objectConfig ? objectConfig->getDefine(id) : nullptr; }

// Treats the node's position as the rectangle's centre: position (100, 50) with size 40×20 gives
// the rectangle at (80, 40) sized 40×20.
KSRect DataModel::getSpriteRect(KSNode* node)
{
    const KSPoint at = node->getPosition();
    const KSSize size = node->getContentSize();
    return KSRect(at.x - size.width / 2, at.y - size.height / 2, size.width, size.height);
}

// Decodes the stored value: after two kills it holds 3 + 14 = 17, and (17 − 3) / 7 = 2.
int DataModel::getSmallKills() const { return (m_maskedSmallKills - kSmallKillsStart) / kSmallKillsStep; }

void DataModel::addSmallKill() { m_maskedSmallKills += kSmallKillsStep; }

void DataModel::playEffect(int index)
{
    if (!usersData->soundFX)
        return;
    if (const char* path = objectConfig->getSoundPath(index))
        playEffectFile(path);
}

void DataModel::playEffectFile(const char* path)
{
    if (!usersData->soundFX || !path)
        return;
    SoundOutput* output = SoundOutput::shared();
    // With the cap on, the first 25 effects only count; the 26th finds the counter at 25, recycles
    // the engine, resets the counter and counts itself as 1.
    if (effectsCapped) {
        if (g_effectCounter >= kEffectRecycleCount) {
            output->recycleEffects();
            g_effectCounter = 0;
        }
        ++g_effectCounter;
    }
    output->playEffect(path);
}

void DataModel::playMonsterSound(int kind)
{
    if (!usersData->soundFX || !objectConfig->sounds || objectConfig->sounds->count() == 0 ||
        kind < kFirstMonsterKind)
        return;
    const int variant = 1 + RandomSource::uniform(3);
    char path[64];
    // Kinds below 31 cycle through land sounds 1 to 3 (kind 20 gives (20 − 18) % 3 + 1 = 3); kind
    // 31 uses sound 4; higher kinds alternate flying sounds 5 and 6 (kind 33 gives 6). The file
    // name joins theme, sound number and variant.
    if (kind < 31)
        std::snprintf(path, sizeof path, "Music/Monsters/Land%d%d%d.mp3", theme, (kind - 18) % 3 + 1, variant);
    else if (kind == 31)
        std::snprintf(path, sizeof path, "Music/Monsters/Fat%d%d%d.mp3", theme, 4, variant);
    else
        std::snprintf(path, sizeof path, "Music/Monsters/Fly%d%d%d.mp3", theme, (kind - 32) % 2 + 5, variant);
    playEffectFile(path);
}

void DataModel::playMusic(int index, int operation)
{
    SoundOutput* output = SoundOutput::shared();
    switch (operation) {
    case 1: {
        const char* entry = objectConfig->getSoundPath(index);
        // Play does nothing when music is off or a track is already playing, so a running track is
        // never restarted.
        if (!entry || !usersData->bgMusic || output->isMusicPlaying())
            return;
        // Only the theme placeholder is filled; the entry is never a format.
        std::string path(entry);
        // Only the first "%02d" is replaced, with the theme padded to two digits: theme 3 becomes
        // "03".
        const std::string::size_type at = path.find("%02d");
        if (at != std::string::npos) {
            char number[16];
            std::snprintf(number, sizeof number, "%02d", theme);
            path.replace(at, 4, number);
        }
        output->playMusic(path.c_str(), true);
        break;
    }
    case 2: output->stopMusic(); break;
    case 3:
        // Pause and resume act only when music is on, while stop always acts.
        if (usersData->bgMusic)
            output->pauseMusic();
        break;
    case 4:
        if (usersData->bgMusic)
            output->resumeMusic();
        break;
    default: break;
    }
}

void DataModel::playBombSound() { playEffect(kBombSound); }
