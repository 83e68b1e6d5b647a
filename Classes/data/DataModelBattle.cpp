/*
 * Runs the battle-side bookkeeping of DataModel: gold, tower placement, missions, gem drops, and
 * the removal of creeps, bosses and obstacles. Removal enters through removeGoods. It sends creeps
 * to the spawn index and aliveCount, the boss to the win check, and obstacles to removeObstacle.
 * Revealed obstacle contents either start a bomb blast, free build sites, or build towers through
 * buildTower and feed the hidden-tower missions via updateMissions. Missions live in
 * battleMissions and are addressed by a 1-based position, which closeMission maps back to the
 * array and to the HUD mark.
 */
#include "data/DataModel.h"
#include "battle/BattleArt.h"

#include "CPlatfromSizeAdapter.h"
#include "KSNumber.h"
#include "actions/KSCallFunc.h"
#include "actions/KSDelayTime.h"
#include "actions/KSFadeOut.h"
#include "actions/KSMoveTo.h"
#include "actions/KSSequence.h"
#include "base/KSArray.h"
#include "battle/AnimeFamily.h"
#include "battle/Creep.h"
#include "battle/CreepIndex.h"
#include "battle/GameHUD.h"
#include "battle/Goods.h"
#include "battle/Tower.h"
#include "battle/TutorialLayer.h"
#include "defs/MonsterDefine.h"
#include "defs/TowerDefine.h"
#include "model/ActionData.h"
#include "model/MapLevel.h"
#include "model/TimeActionData.h"
#include "model/TowerActionData.h"
#include "sprites/KSAnimate.h"
#include "sprites/KSAnimation.h"
#include "sprites/KSSprite.h"
#include "sprites/KSSpriteFrame.h"
#include "sprites/KSSpriteFrameCache.h"
#include "platform/KSLog.h"
#include "platform/RandomSource.h"
#include "save/UsersData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace kestrel;

namespace {
// Seconds added to countdown, and shown in the reward effect, when an obstacle flagged with
// addTime is removed.
constexpr int kTimeBonusSeconds = 5;
constexpr int kTimeBonusSound = 24;
constexpr int kTargetsClearedSound = 22;
constexpr int kBuildSound = 4;
// Define kind read by startBombBlast for the blast animation; it is also the highest target kind
// that counts towards kill-by-tower missions.
constexpr int kBombKind = 47;
constexpr int kBombZ = 14;
constexpr int kTowerZ = 4;
constexpr int kParvelTowerZ = 10;
constexpr int kParvelTowerTag = 503;
constexpr int kFirstParvelTowerKind = 64;
// Obstacle contents above this are logged and treated as empty in revealContents.
constexpr int kLastHiddenTowerContent = 14;
constexpr int kBannerZ = 10000;

// Values of ActionData::type that the mission updaters below compare against.
enum MissionType { kTowersOfKind = 1, kKillsByTower = 2, kHiddenTowers = 3, kListedObstacles = 4, kGold = 5 };

constexpr int kBombItemSheet = 8;


// Plays frames 1 to count of the given row of format through BattleArt::animation, passing delay
// on unchanged.
KSFiniteTimeAction* animationOrDelay(const KSString& format, int row, int count, float delay)
{
    return BattleArt::animation(format, row, 1, count, delay);
}

// Number of tower kinds a random hidden tower is drawn from, counting up from kind 49: 6 on theme
// 1, 10 on theme 2, 14 otherwise.
int randomTowerKinds(int theme)
{
    if (theme == 1)
        return 6;
    if (theme == 2)
        return 10;
    return 14;
}
} // namespace

// The first call made while the user has no endless lives sets userLoseStar and saves it; later
// calls skip the save because the flag is already set. The amount goes into the masked total, so
// negative amounts spend.
void DataModel::addMoney(int amount)
{
    if (!usersData->isLifeForever() && !usersData->userLoseStar) {
        usersData->userLoseStar = true;
        usersData->save();
    }
    m_maskedGold += amount;
}

// Real gold is the masked total less m_goldBase; addMoney moves only the masked total, so the base
// stays fixed here.
int DataModel::getMoney() const { return m_maskedGold - m_goldBase; }

// Creates a tower of kind and level at point, or returns null if none can be made. mode picks the
// side effects: 1 refreshes the upgrade arrows, 2 also adds the cloud effect and build sound, 3
// also charges the level-0 price, and any other value does none of these.
Tower* DataModel::buildTower(KSPoint point, int kind, int level, int mode)
{
    Tower* tower = Tower::createWithType(kind, level);
    if (!tower)
        return nullptr;
    tower->setPosition(point);
    tower->updateRange();
    // Kinds below 64 are ordinary towers kept in builtTowers; higher kinds are a single tower
    // stored on the battle layer under tag 503, anchored at its bottom centre, and never added to
    // builtTowers.
    if (kind < kFirstParvelTowerKind) {
        if (battleLayer)
            battleLayer->addChild(tower, kTowerZ);
        if (builtTowers)
            builtTowers->addObject(tower);
    } else {
        tower->setAnchorPoint(KSPoint(0.5f, 0.0f));
        if (battleLayer) {
            battleLayer->addChild(tower, kParvelTowerZ, kParvelTowerTag);
            battleLayer->parvelTower = tower;
            battleLayer->parvelSprite = tower;
        }
    }
    if (mode == 3)
        addMoney(-tower->define->getPrice(0));
    if (mode == 2 || mode == 3) {
        if (effectLayer)
            effectLayer->playCloudEffect(point, 1);
        playEffect(kBuildSound);
    }
    if (mode >= 1 && mode <= 3 && battleLayer)
        battleLayer->updateUpgradeArrows(nullptr);
    return tower;
}

// position is 1-based, as the HUD counts missions; the HUD mark is 2 for a success and 3 for a
// failure.
void DataModel::closeMission(int position, bool succeeded)
{
    auto* mission = static_cast<ActionData*>(battleMissions->objectAtIndex(static_cast<uint32_t>(position - 1)));
    mission->close(succeeded);
    if (battleLayer && battleLayer->hud)
        battleLayer->hud->setMissionMark(position, succeeded ? 2 : 3);
}

// Tracks type-1 missions when a tower of kind changes. For a mission with a positive target, event
// 0 counts one up and event -1 one down; for a non-positive target, only event 3 counts up. Other
// events leave the mission untouched. On reaching its count, a mission closes as failed if its
// target was positive and as succeeded otherwise.
void DataModel::updateTowerMissions(int kind, int event)
{
    if (!battleMissions)
        return;
    for (uint32_t i = 0; i < battleMissions->count(); ++i) {
        auto* mission = dynamic_cast<TowerActionData*>(battleMissions->objectAtIndex(i));
        if (!mission || mission->type != kTowersOfKind || mission->isFinished() || !mission->countsTowerKind(kind))
            continue;
        const bool positive = mission->isTargetPositive();
        if (positive && (event == 0 || event == -1))
            mission->addProgress(event == 0 ? 1 : -1);
        else if (!positive && event == 3)
            mission->addProgress(1);
        else
            continue;
        // Only a mission that was just changed reaches this check, so an untouched mission is
        // never closed here.
        if (mission->isReached())
            closeMission(static_cast<int>(i) + 1, !positive);
    }
}

// Feeds one game event to every open mission. towerKind made the hit, targetKind was hit or
// revealed, gold was earned, and name is the revealed thing's key, matched against a mission's
// list. Type-2 missions need no time check; every other mission must be a TimeActionData and is
// skipped otherwise.
void DataModel::updateMissions(int towerKind, int targetKind, int gold, const KSString* name)
{
    if (!battleMissions)
        return;
    // A null name is matched as an empty string.
    const char* text = name ? name->getCString() : "";
    for (uint32_t i = 0; i < battleMissions->count(); ++i) {
        auto* mission = static_cast<ActionData*>(battleMissions->objectAtIndex(i));
        if (mission->isFinished())
            continue;
        const int position = static_cast<int>(i) + 1;
        if (mission->type == kKillsByTower) {
            auto* towers = dynamic_cast<TowerActionData*>(mission);
            // Only target kinds from the first monster kind up to the bomb kind count as kills.
            if (towers && targetKind >= kFirstMonsterKind && targetKind <= kBombKind &&
                towers->countsTowerKind(towerKind)) {
                mission->addProgress(1);
                if (mission->isReached())
                    closeMission(position, true);
            }
            continue;
        }
        auto* timed = dynamic_cast<TimeActionData*>(mission);
        if (!timed)
            continue;
        const float limit = timed->getTimeLimit();
        // A mission whose time limit has passed closes as failed before this event can count for
        // it.
        if (limit < elapsed) {
            closeMission(position, false);
            continue;
        }
        bool counted = false;
        // Hidden towers arrive from placeHiddenTower with the same value as tower and target kind,
        // so both checks apply to that kind.
        if (mission->type == kHiddenTowers && towerKind >= 49 && targetKind >= 49 && timed->listCountsTower(text)) {
            mission->addProgress(1);
            counted = true;
        } else if (mission->type == kListedObstacles && targetKind <= Goods::kLastObstacleKind &&
                   timed->listCountsObstacle(text)) {
            mission->addProgress(1);
            counted = true;
        } else if (mission->type == kGold && gold >= 1) {
            mission->addProgress(gold);
            if (mission->isReachedOrPassed())
                closeMission(position, true);
            continue;
        }
        if (counted && mission->isReached())
            closeMission(position, true);
    }
}

// Counts one kill towards the next gem drop. A drop happens only on the kill that moves
// killsToNextGem from 1 to 0, and only while gemsToDrop is above zero; otherwise the counter just
// keeps falling.
void DataModel::countDownGemDrop(KSPoint at)
{
    const int before = killsToNextGem;
    killsToNextGem -= 1;
    if (before != 1 || gemsToDrop == 0)
        return;
    // Five or fewer remaining gems are dropped at once; from a larger stock, 2 plus
    // RandomSource::uniform(4) are taken. For example, gemsToDrop 3 drops 3 and leaves 0, which
    // ends drops.
    const int dropped = gemsToDrop <= 5 ? gemsToDrop : 2 + RandomSource::uniform(4);
    gemsToDrop -= dropped;
    // Re-arms the countdown with a new gap of 10 plus RandomSource::uniform(20) kills.
    killsToNextGem = 10 + RandomSource::uniform(20);
    if (effectLayer)
        effectLayer->showRewardEffect(at, -dropped);
    // The gems go both to the per-battle tally and to the user's stored diamonds.
    gemsDropped += dropped;
    usersData->addDiamond(dropped, false);
}

// Removes a boss, creep or obstacle, chosen by kind: the boss kind first, then any kind above the
// last obstacle kind as a creep, and everything else as an obstacle. Nothing happens without a
// level record.
void DataModel::removeGoods(Goods* target)
{
    if (!target || !levelRecord)
        return;
    const int kind = target->getKind();
    // The boss never took a spawn serial or a place in aliveCount, so it is handled separately.
    if (kind == Creep::kBossKind) {
        target->removeFromParentAndCleanup(true);
        if (bossCreep == target)
            bossCreep = nullptr;
        // Only once the last wave has spawned everything may the boss win.
        if (lastWaveSpawned && wave + 1 > levelRecord->waveCount && aliveCount == 0)
            winLevel();
        return;
    }
    if (kind > Goods::kLastObstacleKind) {
        const int serial = target->spawnSerial;
        // A slot already at -1, or a serial outside the table, means this creep is not registered;
        // returning keeps one death from lowering aliveCount twice.
        if (getCreepIndex(serial) == -1)
            return;
        aliveCount -= 1;
        static_cast<CreepIndex*>(creepIndexTable->objectAtIndex(static_cast<uint32_t>(serial)))->index = -1;
        // The wave can end here only after every creep has been spawned, and kinds below the first
        // monster kind never trigger the check.
        if (allSpawned && kind >= kFirstMonsterKind)
            checkWaveEnd();
        return;
    }
    removeObstacle(target);
}

// Returns the boss while one is up; on gate levels without a boss, the first gate obstacle still
// holding at least 1 hit point; otherwise null.
Goods* DataModel::bossOrGate() const
{
    if (bossCreep)
        return bossCreep;
    if (!levelRecord || !levelRecord->isGate() || !obstacles)
        return nullptr;
    KSObject* item = nullptr;
    KS_ARRAY_FOREACH(obstacles, item)
    {
        auto* obstacle = static_cast<Goods*>(item);
        if (obstacle->getKind() == Goods::kGateKind && obstacle->hitPoints >= 1)
            return obstacle;
    }
    return nullptr;
}

// The retain keeps the obstacle alive across removeFromParentAndCleanup and removeObject, because
// its kind is read afterwards; it is released at the end.
void DataModel::removeObstacle(Goods* obstacle)
{
    obstacle->retain();
    if (obstacle->addTime) {
        if (effectLayer)
            effectLayer->showRewardEffect(obstacle->getPosition() + KSPoint(6.0f, 0.0f), kTimeBonusSeconds);
        playEffect(kTimeBonusSound);
        countdown += kTimeBonusSeconds;
    }
    revealContents(obstacle);
    obstacle->removeFromParentAndCleanup(true);
    if (obstacles)
        obstacles->removeObject(obstacle);
    // The banner shows when no obstacle is left, or when the gate is the only one left. For
    // example, with two obstacles, one a gate, removing the other leaves a count of 1 holding the
    // gate, so the banner shows.
    const bool onlyGateLeft = obstacles && obstacles->count() == 1 &&
                              static_cast<Goods*>(obstacles->objectAtIndex(0))->getKind() == Goods::kGateKind;
    if (obstacles && (obstacles->count() == 0 || onlyGateLeft))
        showTargetsCleared();
    // Destroying the gate sets gateDestroyed, which checkWaveEnd also reads, and wins at once.
    if (obstacle->getKind() == Goods::kGateKind) {
        gateDestroyed = true;
        winLevel();
    }
    obstacle->release();
}

// Turns an obstacle's content value into what appears where it stood. A bomb starts a blast, and 0
// frees the whole sprite as one build site. A positive value fills each tile with tower kind 48
// plus the value. A negative value picks at random, tile by tile, between a build site and a
// random tower.
void DataModel::revealContents(Goods* obstacle)
{
    int content = obstacle->type;
    if (content > kLastHiddenTowerContent) {
        KSLog("obstacle content %d names no tower", content);
        content = 0;
    }
    if (content == Goods::kBombContent) {
        startBombBlast(obstacle);
        return;
    }
    const float tileWidth = std::floor(tileSize.width);
    const float tileHeight = std::floor(tileSize.height);
    // With a tile size under 1 point no grid can be formed, so the obstacle frees a single build
    // site, as an empty one does.
    if (content == 0 || tileWidth < 1.0f || tileHeight < 1.0f) {
        if (buildSites)
            buildSites->addObject(KSNumber::valueWithKSRect(getSpriteRect(obstacle)));
        return;
    }
    const KSSize size = obstacle->getContentSize();
    const int width = static_cast<int>(size.width);
    const int height = static_cast<int>(size.height);
    const int tw = static_cast<int>(tileWidth);
    const int th = static_cast<int>(tileHeight);
    // The grid covers the content size rounded up to whole tiles, at least one each way. For
    // example, 96 x 64 with 64-point tiles gives 2 columns and 1 row, and the origin lies 64 left
    // of and 32 below the obstacle's position, centring the grid on it.
    const int cols = std::max(1, (width + tw - 1) / tw);
    const int rows = std::max(1, (height + th - 1) / th);
    const KSPoint origin = obstacle->getPosition() - KSPoint(cols * tileWidth / 2, rows * tileHeight / 2);
    uint32_t bits = 0;
    // A single tile gets mask 3, whose bit 1 is set, so it always holds a tower; larger grids draw
    // their mask from RandomSource::uniform(63).
    if (content < 0)
        bits = cols * rows == 1 ? 3u : static_cast<uint32_t>(RandomSource::uniform(63));
    const uint32_t choices = static_cast<uint32_t>(randomTowerKinds(theme));
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            const KSPoint corner = origin + KSPoint(col * tileWidth, row * tileHeight);
            int kind = 48 + content;
            if (content < 0) {
                // Each tile reads bit 1 of the mask and then shifts it once, so tile n in row
                // order uses bit n+1 of the original mask; a clear bit leaves that tile as a build
                // site.
                if ((bits & 2u) == 0) {
                    bits >>= 1;
                    if (buildSites)
                        buildSites->addObject(KSNumber::valueWithKSRect(KSRect(corner.x, corner.y, tileWidth, tileHeight)));
                    continue;
                }
                // The random kind is 49 plus a value below choices, mixed from the remaining mask
                // and a fresh random word.
                kind = 49 + static_cast<int>(((bits >> 1) + RandomSource::shared()->next32()) % choices);
                bits >>= 1;
            }
            placeHiddenTower(kind, corner + KSPoint(tileWidth / 2, tileHeight / 2));
        }
    }
}

// Builds a revealed tower of kind at level 1 in mode 2, which gives the cloud and build sound at
// no charge, then reports it to the missions. Kinds without a TowerDefine are skipped.
void DataModel::placeHiddenTower(int kind, KSPoint at)
{
    auto* tower = dynamic_cast<TowerDefine*>(getDefine(kind));
    if (!tower)
        return;
    KSSpriteFrameCache* frames = KSSpriteFrameCache::sharedSpriteFrameCache();
    // When the kind's first frame isn't cached, its sheet is loaded now, and the kind is noted
    // once in the battle layer's lateTowerKinds list, which is created on first use.
    if (battleLayer && !frames->spriteFrameByName(BattleArt::frameName(tower->frameFormat, 1, 1).c_str())) {
        frames->addSpriteFramesWithFile(tower->sheetPath->getCString());
        if (!battleLayer->lateTowerKinds) {
            battleLayer->lateTowerKinds = KSArray::createWithCapacity(3);
            battleLayer->lateTowerKinds->retain();
        }
        bool known = false;
        KSObject* item = nullptr;
        KS_ARRAY_FOREACH(battleLayer->lateTowerKinds, item)
        known = known || static_cast<KSNumber*>(item)->m_fValue == static_cast<float>(kind);
        if (!known)
            battleLayer->lateTowerKinds->addObject(KSNumber::create(static_cast<float>(kind)));
    }
    buildTower(at, kind, 1, 2);
    // Passing kind as both tower and target kind, with the define's key as name, lets hidden-tower
    // missions match it.
    updateMissions(kind, kind, 0, &tower->key);
}

// Sets the obstacle's maxHitPoints from the bomb define's speed and plays the blast before
// Goods::explode. With no define or no battle layer, it explodes at once.
void DataModel::startBombBlast(Goods* obstacle)
{
    auto* blast = dynamic_cast<MonsterDefine*>(getDefine(kBombKind));
    if (!blast || !battleLayer) {
        if (blast)
            obstacle->maxHitPoints = blast->speed;
        obstacle->explode();
        return;
    }
    obstacle->maxHitPoints = blast->speed;
    KSSpriteFrameCache* frames = KSSpriteFrameCache::sharedSpriteFrameCache();
    const std::string firstFrame = BattleArt::frameName(blast->frameFormat, 0, 1);
    // The item sheet numbered kBombItemSheet is loaded only when the bomb's first frame isn't
    // cached yet.
    if (!frames->spriteFrameByName(firstFrame.c_str())) {
        char sheet[64];
        std::snprintf(sheet, sizeof sheet, "Themes/Items/Items%02d-hd.plist", kBombItemSheet);
        frames->addSpriteFramesWithFile(sheet);
    }
    KSSprite* flash = KSSprite::createWithSpriteFrameName(firstFrame.c_str());
    if (!flash)
        flash = KSSprite::create();
    flash->setPosition(obstacle->getPosition());
    battleLayer->addChild(flash, kBombZ);
    // The bomb define's gold is read in thousandths; for example, 150 gives 0.15 as the fuse
    // animation's delay.
    const float fuseDelay = static_cast<float>(blast->gold) / 1000.0f;
    // The fuse row plays twice, then the sound, then row 1 of the blast; only then does the
    // obstacle explode, and the flash fades last.
    flash->runAction(KSSequence::create(
        animationOrDelay(blast->frameFormat, 0, blast->hp, fuseDelay),
        animationOrDelay(blast->frameFormat, 0, blast->hp, fuseDelay),
        KSCallFunc::create(this, callfunc_selector(DataModel::playBombSound)),
        animationOrDelay(blast->frameFormat, 1, blast->frameCount, static_cast<float>(blast->frameDelay)),
        KSCallFunc::create(obstacle, callfunc_selector(Goods::explode)), KSFadeOut::create(0.1f)));
}

// Slides the targets-cleared banner from y 600 down to 532 in art-scaled units over 0.2 s, holds
// it for 3 s and slides it back. Its x is 480 scaled plus the adapter's horizontal offset; for
// example, art factor 2 and offset 0 start it at (960, 1200).
void DataModel::showTargetsCleared()
{
    if (!battleLayer)
        return;
    CPlatfromSizeAdapter* adapter = CPlatfromSizeAdapter::sharedAdapter();
    const float scale = adapter->artFactor();
    const KSPoint start(scale * 480.0f + adapter->offset.x, scale * 600.0f);
    KSSprite* banner = KSSprite::createWithSpriteFrameName("targetscleard.png");
    if (!banner)
        banner = KSSprite::create();
    banner->setPosition(start);
    battleLayer->addChild(banner, kBannerZ);
    banner->runAction(KSSequence::create(KSMoveTo::create(0.2f, KSPoint(start.x, scale * 532.0f)),
                                         KSDelayTime::create(3.0f), KSMoveTo::create(0.2f, start)));
    playEffect(kTargetsClearedSound);
}
