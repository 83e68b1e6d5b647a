/*
 * Builds every game definition from the constant rows into three id-keyed dictionaries, plus the
 * sheet-name formats and a sound array. init fixes the art scale first, because the tower and
 * monster builders read it. It runs objects, towers and monsters, stopping at the first failure,
 * then builds the sheet formats and sounds. The destructor releases every member that was built.
 * getDefine chooses a dictionary by id range, and getSoundPath indexes the sound array.
 */
#include "defs/ObjectConfig.h"

#include "base/KSArray.h"
#include "base/KSDictionary.h"
#include "base/KSInteger.h"
#include "base/KSString.h"
#include "defs/DefinitionRows.h"
#include "defs/ExPower.h"
#include "defs/KSDictionaryExtend.h"
#include "defs/MonsterDefine.h"
#include "defs/ObjectDefine.h"
#include "defs/TowerDefine.h"

using kestrel::KSArray;
using kestrel::KSDictionary;
using kestrel::KSInteger;
using kestrel::KSSize;
using kestrel::KSString;

namespace {

// 40 x 40 points per art-scale step.
constexpr float kDefaultSizeUnit = 40.0f;

// Turns the parallel arrays into a dictionary and retains it so it outlives its autorelease. Null
// passes through when the lists differ in length or a key is not an integer.
KSDictionary* retainedDictionary(KSArray* values, KSArray* keys)
{
    KSDictionary* dictionary = kestrel::KSDictionaryExtend::create(values, keys);
    if (dictionary != nullptr)
        dictionary->retain();
    return dictionary;
}

} // namespace

ObjectConfig* ObjectConfig::create(int artScale)
{
    ObjectConfig* config = new ObjectConfig();
    if (!config->init(artScale)) {
        delete config;
        return nullptr;
    }
    config->autorelease();
    return config;
}

ObjectConfig::~ObjectConfig()
{
    // Members still null after a failed init are skipped, so a partly built config can be deleted.
    for (kestrel::KSObject* owned : {static_cast<kestrel::KSObject*>(objectsById),
                                     static_cast<kestrel::KSObject*>(towersById),
                                     static_cast<kestrel::KSObject*>(monstersById),
                                     static_cast<kestrel::KSObject*>(monsterSheetFormat),
                                     static_cast<kestrel::KSObject*>(itemSheetFormat),
                                     static_cast<kestrel::KSObject*>(objectSheetFormat),
                                     static_cast<kestrel::KSObject*>(sounds)}) {
        if (owned != nullptr)
            owned->release();
    }
}

bool ObjectConfig::init(int artScale)
{
    // Any scale other than 1 becomes full scale, so 3 or 0 both give 2.
    m_artScale = artScale == 1 ? 1 : kFullArtScale;
    // A failure stops the later builders; tables already built are released by the destructor when
    // create deletes the config.
    if (!buildObjects() || !buildTowers() || !buildMonsters())
        return false;
    buildSheetFormats();
    buildSounds();
    return true;
}

bool ObjectConfig::buildObjects()
{
    KSArray* values = KSArray::create();
    KSArray* keys = KSArray::create();
    for (int i = 0; i < DefinitionRows::kObjectCount; ++i) {
        const ObjectRow& row = DefinitionRows::kObjects[i];
        // Object sizes are taken from the row as given, at any art scale.
        ObjectDefine* define = ObjectDefine::create(row.hp, row.gold, row.flag, row.levels, row.id,
                                                    KSSize(row.width, row.height), row.key, row.frameFormat);
        if (define == nullptr)
            return false;
        values->addObject(define);
        keys->addObject(KSInteger::create(row.id));
    }
    objectsById = retainedDictionary(values, keys);
    return objectsById != nullptr;
}

bool ObjectConfig::buildTowers()
{
    // Towers are square, at 40 points per scale step: 80 x 80 at scale 2 and 40 x 40 at scale 1.
    const float side = kDefaultSizeUnit * static_cast<float>(m_artScale);
    KSArray* values = KSArray::create();
    KSArray* keys = KSArray::create();
    for (int i = 0; i < DefinitionRows::kTowerCount; ++i) {
        const TowerRow& row = DefinitionRows::kTowers[i];
        // A count of 0 gives a null list. Otherwise there is one KSInteger per level after
        // transform, so ranges {200, 240} become {100, 120} at scale 1.
        auto list = [](const LevelValues& given, auto transform) -> KSArray* {
            if (given.count == 0)
                return nullptr;
            KSArray* items = KSArray::createWithCapacity(static_cast<uint32_t>(given.count));
            for (int level = 0; level < given.count; ++level)
                items->addObject(KSInteger::create(transform(given.values[level])));
            return items;
        };
        auto plain = [](int value) { return value; };
        auto byScale = [this](int value) { return scaled(value); };

        KSArray* effects = nullptr;
        // Effects are gathered from the whole effect table by tower id, in table order, and a
        // tower with no rows keeps a null list. The capacity is the tower's level count.
        for (int e = 0; e < DefinitionRows::kTowerEffectCount; ++e) {
            const TowerEffectRow& effect = DefinitionRows::kTowerEffects[e];
            if (effect.towerId != row.id)
                continue;
            if (effects == nullptr)
                effects = KSArray::createWithCapacity(static_cast<uint32_t>(row.levels));
            effects->addObject(
                ExPower::create(effect.multiplier, effect.count, effect.amount, effect.duration, effect.extra, effect.diameter));
        }
        // The immediate-projectile value is passed unchanged; any other speed is scaled, so 600
        // becomes 300 at scale 1.
        const int projectileSpeed = row.projectileSpeed == TowerDefine::kImmediateProjectileSpeed
                                        ? row.projectileSpeed
                                        : scaled(row.projectileSpeed);
        TowerDefine* define = TowerDefine::create(
            1, row.levels, row.id, KSSize(side, side), row.key, row.frameFormat, list(row.damages, plain), effects,
            list(row.fireIntervals, plain), list(row.ranges, byScale), list(row.prices, plain),
            list(row.projectileSpins, plain), projectileSpeed, row.projectileFrameDelay, row.projectileFrameCount,
            row.projectileFrames, row.effectTimeA, row.effectCountA, row.effectFadeTime, row.effectTimeB,
            row.effectCountB, row.effectTickTime, row.turretTurn, row.fireFrameDelay, row.fireFrameCount,
            row.fireSound, row.sheetPath);
        if (define == nullptr)
            return false;
        values->addObject(define);
        keys->addObject(KSInteger::create(row.id));
    }
    towersById = retainedDictionary(values, keys);
    return towersById != nullptr;
}

bool ObjectConfig::buildMonsters()
{
    const float side = kDefaultSizeUnit * static_cast<float>(m_artScale);
    KSArray* values = KSArray::create();
    KSArray* keys = KSArray::create();
    for (int i = 0; i < DefinitionRows::kMonsterCount; ++i) {
        const MonsterRow& row = DefinitionRows::kMonsters[i];
        // Only width decides the default size: a row with width 0 takes a square of 40 points per
        // scale step, and its height is ignored.
        const bool defaultSize = row.width == 0.0f;
        const KSSize size = defaultSize ? KSSize(side, side) : KSSize(row.width, row.height);
        // Walking speeds (and the bomb's blast radius) follow the art.
        const bool speedByScale = row.id >= 18 && row.id <= 47;
        // Ids outside 18..47 keep their speed as given at every scale.
        MonsterDefine* define =
            MonsterDefine::create(row.hp, row.gold, row.flag, row.levels, row.id, size, row.key, row.frameFormat,
                                  row.frameCount, row.frameDelay, speedByScale ? scaled(row.speed) : row.speed);
        if (define == nullptr)
            return false;
        values->addObject(define);
        keys->addObject(KSInteger::create(row.id));
    }
    monstersById = retainedDictionary(values, keys);
    return monstersById != nullptr;
}

void ObjectConfig::buildSheetFormats()
{
    // These strings are not autoreleased; the destructor releases them.
    monsterSheetFormat = new KSString("Themes/Theme%d/Monsters-hd.plist");
    itemSheetFormat = new KSString("Themes/Items/Items%02d-hd.plist");
    objectSheetFormat = new KSString("Themes/Theme%d/Objects-hd.plist");
}

void ObjectConfig::buildSounds()
{
    sounds = KSArray::createWithCapacity(static_cast<uint32_t>(DefinitionRows::kSoundCount));
    // Retained so the array outlives its autorelease; the destructor releases it.
    sounds->retain();
    for (int i = 0; i < DefinitionRows::kSoundCount; ++i)
        sounds->addObject(KSString::create(DefinitionRows::kSounds[i]));
}

Objects* ObjectConfig::getDefine(int id) const
{
    KSDictionary* table = nullptr;
    // The ranges are checked in order: -20..16 objects, 18..47 or below -20 monsters, 48..65
    // towers. 17 and anything above 65 match none and give null, and -25 looks in the monster
    // table.
    if (id >= -20 && id <= 16)
        table = objectsById;
    else if ((id >= 18 && id <= 47) || id < -20)
        table = monstersById;
    else if (id >= 48 && id <= 65)
        table = towersById;
    if (table == nullptr)
        return nullptr;
    // A table without the key, or one holding a value that is not Objects, gives null.
    return dynamic_cast<Objects*>(table->objectForKey(static_cast<int32_t>(id)));
}

const char* ObjectConfig::getSoundPath(int index) const
{
    // A negative index or a config without sounds gives null.
    if (sounds == nullptr || index < 0)
        return nullptr;
    auto* path = dynamic_cast<KSString*>(sounds->objectAtIndex(static_cast<uint32_t>(index)));
    // The returned text belongs to the stored KSString and stays valid while the config holds the
    // array.
    return path != nullptr ? path->getCString() : nullptr;
}
