/*
 * Turns the level's tiled map into battle data on the shared DataModel. loadMapObjects works on
 * the map's PATH object group: it loads the sprite sheets first so the obstacles can find their
 * frames, then reads the obstacles, the two paths, the speed tables built from those paths, and
 * the build sites. Every numbered series is read from 1 upward and stops at the first missing
 * name. Every map position passes through layerPoint, and obstacles or build sites that carry an
 * RT property also add a random-tower spot. loadPresetTowers opens the map file named after the
 * current level and builds the towers that stand on it from the start, then the Parvel's tower,
 * which needs the Parvel node (kParvelTag) to be on the layer already.
 */
#include "battle/TutorialLayer.h"

#include "CPlatfromSizeAdapter.h"
#include "KSNumber.h"
#include "base/KSArray.h"
#include "base/KSDictionary.h"
#include "base/KSString.h"
#include "battle/CreepSpeed.h"
#include "battle/Goods.h"
#include "battle/ObstacleStems.h"
#include "battle/RandomTowerType.h"
#include "data/DataModel.h"
#include "battle/BattleArt.h"
#include "defs/ObjectConfig.h"
#include "defs/TowerDefine.h"
#include "model/MapLevel.h"
#include "platform/KSLog.h"
#include "save/UsersData.h"
#include "sprites/KSSpriteFrameCache.h"
#include "tilemap/KSTMXObjectGroup.h"
#include "tilemap/KSTMXTiledMap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

using namespace kestrel;

namespace {
// Added to every map point before scaling: with no side margin and an art factor of 1, map point
// (100, 50) becomes (125, 120).
constexpr float kMapOffsetX = 25.0f;
constexpr float kMapOffsetY = 70.0f;
constexpr int kObstacleZ = 1;
// Preset kinds 49 to 65 appear in object names as tower numbers kind - 48, that is 1 to 17.
constexpr int kFirstPresetKind = 49;
constexpr int kLastPresetKind = 65;
// Tower numbers 15 to 17 (kinds 63 to 65) are no map towers.
constexpr int kLastMapTowerNumber = 14;
// A worn figure of kParvelGirl gets tower kind 64 and kParvelOld gets kind 65; every other figure
// gets kind 0.
constexpr int kParvelGirl = 1686;
constexpr int kParvelOld = 1688;
constexpr int kGirlTowerKind = 64;
constexpr int kOldTowerKind = 65;
// A first path with fewer points, or a non-empty second path with fewer points, makes
// loadMapObjects fail; shorter first paths are also never loop-tested.
constexpr int kMinPathPoints = 3;
// Series are read until the first gap; the bound only guards damaged maps.
constexpr int kMaxSeries = 4096;

// Null when the key is missing or its value is not a KSString.
KSString* valueOf(KSDictionary* object, const char* key)
{
    return dynamic_cast<KSString*>(object->objectForKey(std::string(key)));
}

// A missing key reads as 0, so an object without width or height is treated as having zero size.
int intOf(KSDictionary* object, const char* key)
{
    KSString* value = valueOf(object, key);
    return value ? value->intValue() : 0;
}

// A missing key gives an empty string, so callers can test only the first character.
const char* textOf(KSDictionary* object, const char* key)
{
    KSString* value = valueOf(object, key);
    return value ? value->getCString() : "";
}

// With a stem the format takes (stem, n), as in "%sOb%d"; without one it takes only n. Calls that
// pass nullptr as the stem resolve to this overload. The result is null when the group has no
// object of that name.
KSDictionary* objectNamed(KSTMXObjectGroup* group, const char* format, const char* stem, int n)
{
    char name[160];
    if (stem)
        std::snprintf(name, sizeof name, format, stem, n);
    else
        std::snprintf(name, sizeof name, format, n);
    return group->objectNamed(name);
}

// Two-number names: "%dT%d" with 3 and 2 gives "3T2".
KSDictionary* objectNamed(KSTMXObjectGroup* group, const char* format, int first, int n)
{
    char name[64];
    std::snprintf(name, sizeof name, format, first, n);
    return group->objectNamed(name);
}

} // namespace

// Truncation happens before scaling, so "whole" rounds in map units. Example: x 100, y 50, margin
// 10, factor 2, whole: (135, 120) becomes (270, 240).
KSPoint TutorialLayer::layerPoint(float x, float y, bool whole)
{
    CPlatfromSizeAdapter* adapter = CPlatfromSizeAdapter::sharedAdapter();
    float atX = x + kMapOffsetX + adapter->sideMargin.width;
    float atY = y + kMapOffsetY;
    if (whole) {
        atX = std::trunc(atX);
        atY = std::trunc(atY);
    }
    const float scale = adapter->artFactor();
    return KSPoint(atX * scale, atY * scale);
}

// The order matters. Sheets come before obstacles because Goods need their frames, and paths come
// before speed tables because each CreepSpeed is built from a path. A null map fails the same way
// as a map without a PATH group.
bool TutorialLayer::loadMapObjects(KSTMXTiledMap* map)
{
    DataModel* model = DataModel::getModel();
    KSTMXObjectGroup* group = map ? map->objectGroupNamed("PATH") : nullptr;
    if (!group) {
        KSLog("level %d: map has no PATH group", model->currentLevel);
        return false;
    }
    // The map's "prop" property lists the obstacle stems; a missing property passes an empty
    // string to the split.
    KSString* prop = map->propertyNamed("prop");
    loadSheets();
    loadObstacles(group, prop ? prop->getCString() : "");
    // Only the first path gets the loop test.
    loadPath(group, "PT%d", model->pathPoints1, true);
    loadPath(group, "2PT%d", model->pathPoints2, false);
    // Examples: 2 and 0 points fail; 5 and 0 pass because the second path is optional; 5 and 2
    // fail.
    const uint32_t first = model->pathPoints1->count();
    const uint32_t second = model->pathPoints2->count();
    // Monsters walk to points 1..n-2; the Parvel and its sign need the last two.
    if (first < kMinPathPoints || (second > 0 && second < kMinPathPoints)) {
        KSLog("level %d: paths of %u and %u points cannot be walked", model->currentLevel, first, second);
        return false;
    }
    loadSpeedTables();
    loadBuildSites(group);
    return true;
}

// Adds frames from item sheet 0, from one extra item sheet for two particular figures, from item
// sheet 2, from the theme's monster sheet and a fixed monster sheet, from the sheet of each tower
// kind the level allows, and finally from the theme's object sheet.
void TutorialLayer::loadSheets()
{
    DataModel* model = DataModel::getModel();
    ObjectConfig* config = model->objectConfig;
    KSSpriteFrameCache* frames = KSSpriteFrameCache::sharedSpriteFrameCache();
    char sheet[128];
    const auto loadItems = [&](int number) {
        std::snprintf(sheet, sizeof sheet, config->itemSheetFormat->getCString(), number);
        frames->addSpriteFramesWithFile(sheet);
    };
    loadItems(0);
    const int figure = model->usersData->getCurParvelFigure();
    if (figure == 1687)
        loadItems(7);
    else if (figure == 1685)
        loadItems(1);
    loadItems(2);
    std::snprintf(sheet, sizeof sheet, config->monsterSheetFormat->getCString(), model->theme);
    frames->addSpriteFramesWithFile(sheet);
    frames->addSpriteFramesWithFile("Themes/Items/FTMonsters-hd.plist");
    // Without a level record no tower sheets are loaded here. Each kind is stored as a float and
    // truncated to an int before the lookup.
    KSArray* kinds = model->levelRecord ? model->levelRecord->towerKinds : nullptr;
    KSObject* item = nullptr;
    KS_ARRAY_FOREACH(kinds, item)
    {
        auto* tower = dynamic_cast<TowerDefine*>(model->getDefine(static_cast<int>(static_cast<KSNumber*>(item)->m_fValue)));
        if (tower && tower->sheetPath)
            frames->addSpriteFramesWithFile(tower->sheetPath->getCString());
    }
    std::snprintf(sheet, sizeof sheet, config->objectSheetFormat->getCString(), model->theme);
    frames->addSpriteFramesWithFile(sheet);
}

// For each stem, objects named stemOb1, stemOb2 and so on each become a Goods of the stem's kind,
// using frame "<stem>.png" and the level's obstacle HP factor (1 without a record). An object
// without a definition is skipped, but the series continues.
void TutorialLayer::loadObstacles(KSTMXObjectGroup* group, const char* prop)
{
    DataModel* model = DataModel::getModel();
    const float hpFactor = model->levelRecord ? model->levelRecord->obstacleHpFactor : 1.0f;
    for (const std::string& stem : ObstacleStems::split(prop)) {
        const int kind = ObstacleStems::kindOf(stem);
        const std::string frame = stem + ".png";
        for (int n = 1; n <= kMaxSeries; ++n) {
            KSDictionary* object = objectNamed(group, "%sOb%d", stem.c_str(), n);
            if (!object)
                break;
            const std::string name = stem + "Ob" + std::to_string(n);
            Goods* obstacle = Goods::create(kind, hpFactor, frame.c_str(), name.c_str());
            if (!obstacle) {
                KSLog("obstacle %s has no definition", name.c_str());
                continue;
            }
            const int x = intOf(object, "x");
            const int y = intOf(object, "y");
            const int width = intOf(object, "width");
            const int height = intOf(object, "height");
            // The spot uses the object's unrounded top-left corner, not the centre the obstacle
            // gets.
            addRandomTowerSpot(object, static_cast<float>(x), static_cast<float>(y));
            obstacle->type = intOf(object, "type");
            obstacle->setFlipX(intOf(object, "flipx") != 0);
            obstacle->setFlipY(intOf(object, "flipy") != 0);
            obstacle->addTime = static_cast<unsigned char>(intOf(object, "AT")) != 0;
            // Centred on the object: x 40 and width 25 give 40 + 12 = 52 map units, then
            // whole-unit layerPoint.
            obstacle->setPosition(layerPoint(static_cast<float>(x + static_cast<int>(width * 0.5f)),
                                             static_cast<float>(y + static_cast<int>(height * 0.5f)), true));
            addChild(obstacle, kObstacleZ);
            // Each obstacle is both a child of this layer and an entry in the model's obstacle
            // list.
            model->obstacles->addObject(obstacle);
        }
    }
}

// Only objects with a non-empty RT property become spots. The shared list is created on first use
// and retained, so it stays alive on the model.
void TutorialLayer::addRandomTowerSpot(KSDictionary* object, float x, float y)
{
    const char* text = textOf(object, "RT");
    if (!*text)
        return;
    DataModel* model = DataModel::getModel();
    if (!model->randomTowerSites) {
        model->randomTowerSites = KSArray::createWithCapacity(12);
        model->randomTowerSites->retain();
    }
    const float scale = CPlatfromSizeAdapter::sharedAdapter()->artFactor();
    // The rectangle starts at the unrounded layer corner; its size is only scaled by the art
    // factor, with no offset.
    const KSPoint corner = layerPoint(x, y, false);
    const KSRect rect(corner.x, corner.y, static_cast<float>(intOf(object, "width")) * scale,
                      static_cast<float>(intOf(object, "height")) * scale);
    auto* spot = new RandomTowerType(rect, text);
    model->randomTowerSites->addObject(spot);
    // Drops the reference from new once the spot is in the list.
    spot->release();
}

// Each point sits half a tile right and one sixteenth of a tile below the map point. With 64×64
// tiles, (100, 200) becomes (132, 196) before layerPoint rounds and scales it.
void TutorialLayer::loadPath(KSTMXObjectGroup* group, const char* format, KSArray* points, bool loopTest)
{
    DataModel* model = DataModel::getModel();
    const int halfTile = static_cast<int>(model->tileSize.width * 0.5f);
    const int lift = static_cast<int>(model->tileSize.height * 0.0625f);
    for (int n = 1; n <= kMaxSeries; ++n) {
        KSDictionary* object = objectNamed(group, format, nullptr, n);
        if (!object)
            break;
        const float x = static_cast<float>(intOf(object, "x") + halfTile);
        const float y = static_cast<float>(intOf(object, "y") - lift);
        points->addObject(KSNumber::valueWithKSPoint(layerPoint(x, y, true)));
    }
    // A first path whose last point equals its first is a loop. Point 1 is appended again so the
    // walk continues past the start, and loopPath is set, which later stops loadPresetTowers from
    // building the Parvel's tower.
    const uint32_t count = points->count();
    if (!loopTest || count < kMinPathPoints)
        return;
    const KSPoint start = static_cast<KSNumber*>(points->objectAtIndex(0))->m_point;
    const KSPoint end = static_cast<KSNumber*>(points->objectAtIndex(count - 1))->m_point;
    if (start.x == end.x && start.y == end.y) {
        points->addObject(KSNumber::valueWithKSPoint(static_cast<KSNumber*>(points->objectAtIndex(1))->m_point));
        model->loopPath = true;
    }
}

// Builds one CreepSpeed per speed type for each path, in the same order in both lists. The second
// path's tables are built even when it has no points.
void TutorialLayer::loadSpeedTables()
{
    DataModel* model = DataModel::getModel();
    KSArray* speeds = model->getSpeedTypes();
    KSObject* item = nullptr;
    KS_ARRAY_FOREACH(speeds, item)
    {
        const int speed = static_cast<int>(static_cast<KSNumber*>(item)->m_fValue);
        model->creepSpeeds1->addObject(CreepSpeed::create(speed, model->pathPoints1));
        model->creepSpeeds2->addObject(CreepSpeed::create(speed, model->pathPoints2));
    }
    // Releases the array that getSpeedTypes returned.
    speeds->release();
}

// Each ObjN object becomes a build-site rectangle, with its corner taken from unrounded layerPoint
// and its size scaled by the art factor; it may also add a random-tower spot.
void TutorialLayer::loadBuildSites(KSTMXObjectGroup* group)
{
    DataModel* model = DataModel::getModel();
    const float scale = CPlatfromSizeAdapter::sharedAdapter()->artFactor();
    for (int n = 1; n <= kMaxSeries; ++n) {
        KSDictionary* object = objectNamed(group, "Obj%d", nullptr, n);
        if (!object)
            break;
        const float x = static_cast<float>(intOf(object, "x"));
        const float y = static_cast<float>(intOf(object, "y"));
        const KSPoint corner = layerPoint(x, y, false);
        model->buildSites->addObject(KSNumber::valueWithKSRect(
            KSRect(corner.x, corner.y, static_cast<float>(intOf(object, "width")) * scale,
                   static_cast<float>(intOf(object, "height")) * scale)));
        addRandomTowerSpot(object, x, y);
    }
}

// The sheet is taken as present when frame 1 of level 1 of the kind's frame format is already
// cached. Otherwise the sheet is loaded if it has a path, and the kind's id is recorded in
// lateTowerKinds once. The recording happens even without a sheet path.
void TutorialLayer::loadTowerSheet(TowerDefine* define)
{
    KSSpriteFrameCache* frames = KSSpriteFrameCache::sharedSpriteFrameCache();
    if (frames->spriteFrameByName(BattleArt::frameName(define->frameFormat, 1, 1).c_str()))
        return;
    if (define->sheetPath)
        frames->addSpriteFramesWithFile(define->sheetPath->getCString());
    if (!lateTowerKinds) {
        lateTowerKinds = KSArray::createWithCapacity(3);
        lateTowerKinds->retain();
    }
    KSObject* item = nullptr;
    // Linear scan on the float-stored id keeps the kind from being recorded twice.
    KS_ARRAY_FOREACH(lateTowerKinds, item)
    if (static_cast<KSNumber*>(item)->m_fValue == static_cast<float>(define->id))
        return;
    lateTowerKinds->addObject(KSNumber::create(static_cast<float>(define->id)));
}

// The map file name comes from the level number padded to two digits: level 7 opens
// Themes/Maps/BG07.tmx. Without the file or its PATH group, nothing is built, not even the
// Parvel's tower.
void TutorialLayer::loadPresetTowers()
{
    DataModel* model = DataModel::getModel();
    char path[32];
    std::snprintf(path, sizeof path, "Themes/Maps/BG%02d.tmx", model->currentLevel);
    KSTMXTiledMap* map = KSTMXTiledMap::create(path);
    KSTMXObjectGroup* group = map ? map->objectGroupNamed("PATH") : nullptr;
    if (!group)
        return;
    for (int kind = kFirstPresetKind; kind <= kLastPresetKind; ++kind) {
        const int number = kind - 48;
        auto* define = dynamic_cast<TowerDefine*>(model->getDefine(kind));
        for (int n = 1; n <= kMaxSeries; ++n) {
            KSDictionary* object = objectNamed(group, "%dT%d", number, n);
            if (!object)
                break;
            // These objects are logged and skipped, but the series goes on, so later numbers are
            // still read.
            if (number > kLastMapTowerNumber || !define) {
                KSLog("map tower %dT%d skipped: kind %d stands on no map", number, n, kind);
                continue;
            }
            loadTowerSheet(define);
            const int width = intOf(object, "width");
            const int height = intOf(object, "height");
            // A missing or zero type gives level 1; type 9 on a kind with 3 levels gives 3; a kind
            // with fewer than 1 level is treated as having 1.
            const int level = std::clamp(intOf(object, "type"), 1, std::max(1, define->levels));
            // Only the first tower marked "new" sets the notice; once it is nonzero, later ones
            // leave it as is.
            if (model->newTowerNotice == 0 && valueOf(object, "new") && valueOf(object, "new")->boolValue())
                model->newTowerNotice = number;
            const KSPoint at = layerPoint(static_cast<float>(intOf(object, "x") + static_cast<int>(width * 0.5f)),
                                          static_cast<float>(intOf(object, "y") + static_cast<int>(height * 0.5f)), true);
            model->buildTower(at, kind, level, 1);
        }
    }
    if (model->loopPath)
        return;
    const int figure = model->usersData->getCurParvelFigure();
    // Kind 0 is used for other figures, and the method returns unless getDefine yields a
    // TowerDefine and the Parvel node exists.
    const int towerKind = figure == kParvelGirl ? kGirlTowerKind : figure == kParvelOld ? kOldTowerKind : 0;
    auto* define = dynamic_cast<TowerDefine*>(model->getDefine(towerKind));
    KSNode* parvel = getChildByTag(kParvelTag);
    if (!define || !parvel)
        return;
    // Loaded directly rather than through loadTowerSheet, so this kind is not recorded in
    // lateTowerKinds.
    if (define->sheetPath)
        KSSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(define->sheetPath->getCString());
    // Half the Parvel's content height below its position.
    const KSPoint at = parvel->getPosition() - KSPoint(0.0f, parvel->getContentSize().height * 0.5f);
    model->buildTower(at, towerKind, 1, 0);
}
