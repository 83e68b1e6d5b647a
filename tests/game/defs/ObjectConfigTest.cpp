/*
 * Builds an ObjectConfig at full or half art scale and checks its defines against fixed expected
 * numbers. Lookups go through getDefine by id and are narrowed with dynamic_cast to tower, monster
 * or obstacle defines. Table-driven tests loop over rows and use SCOPED_TRACE with the id so a
 * failure names its row. Other tests cover effect records, lookups of absent ids and table sizes,
 * the walk order of the monster table, and the sound list.
 */
#include "../model/PoolFixture.h"

#include "base/KSArray.h"
#include "base/KSDictionary.h"
#include "base/KSInteger.h"
#include "defs/ExPower.h"
#include "defs/MonsterDefine.h"
#include "defs/ObjectConfig.h"
#include "defs/ObjectDefine.h"
#include "defs/TowerDefine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ObjectConfigTest : public PoolFixture {
protected:
    ObjectConfig* config(int artScale = ObjectConfig::kFullArtScale)
    {
        ObjectConfig* built = ObjectConfig::create(artScale);
        EXPECT_NE(built, nullptr);
        return built;
    }
    // dynamic_cast gives nullptr both when getDefine returns nullptr and when the id belongs to a
    // define of another kind, so the ASSERT_NE checks catch either case.
    TowerDefine* tower(ObjectConfig* c, int id) { return dynamic_cast<TowerDefine*>(c->getDefine(id)); }
    MonsterDefine* monster(ObjectConfig* c, int id) { return dynamic_cast<MonsterDefine*>(c->getDefine(id)); }
    ObjectDefine* object(ObjectConfig* c, int id) { return dynamic_cast<ObjectDefine*>(c->getDefine(id)); }
};

// One tower's expected values. Damages, intervals, ranges and spins are for levels 1 to 3; prices
// are for indices 0 to 2.
struct TowerLevels {
    int id;
    std::vector<int> damages, intervals, ranges, prices, spins;
};

// Calls the getter through the member pointer for every level from `from` to `to`, both included;
// 1 to 3 gives three values.
std::vector<int> perLevel(int (TowerDefine::*getter)(int) const, const TowerDefine* t, int from, int to)
{
    std::vector<int> values;
    for (int level = from; level <= to; ++level)
        values.push_back((t->*getter)(level));
    return values;
}

// Tower 63 has no damage list and reads 0 at every level. Tower 64 has one level, so levels 2 and
// 3 read 0. Levels 0 and 4 and price index -1 are outside every table and must also read 0 rather
// than fail.
TEST_F(ObjectConfigTest, TowerNumbersPerLevelWithMissingListsReadingZero)
{
    const TowerLevels table[] = {
        {49, {60, 80, 100}, {600, 400, 250}, {190, 240, 300}, {100, 180, 260}, {60, 60, 60}},
        {53, {10, 16, 30}, {0, 0, 0}, {210, 240, 270}, {160, 320, 380}, {0, 0, 0}},
        {56, {30, 40, 50}, {8000, 7000, 6000}, {270, 300, 340}, {260, 320, 380}, {0, 0, 0}},
        {63, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {200, 200, 200}, {0, 0, 0}},
        {64, {300, 0, 0}, {10000, 0, 0}, {240, 0, 0}, {0, 0, 0}, {0, 0, 0}},
        {65, {200, 0, 0}, {2000, 0, 0}, {300, 0, 0}, {0, 0, 0}, {0, 0, 0}},
    };
    ObjectConfig* c = config();
    for (const TowerLevels& row : table) {
        SCOPED_TRACE(row.id);
        TowerDefine* t = tower(c, row.id);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(perLevel(&TowerDefine::getDamage, t, 1, 3), row.damages);
        EXPECT_EQ(perLevel(&TowerDefine::getFireInterval, t, 1, 3), row.intervals);
        EXPECT_EQ(perLevel(&TowerDefine::getRange, t, 1, 3), row.ranges);
        // Prices are indexed from 0, unlike the per-level getters, which start at 1.
        EXPECT_EQ((std::vector<int>{t->getPrice(0), t->getPrice(1), t->getPrice(2)}), row.prices);
        EXPECT_EQ(perLevel(&TowerDefine::getProjectileSpin, t, 1, 3), row.spins);
        EXPECT_EQ(t->getDamage(0), 0);
        EXPECT_EQ(t->getDamage(4), 0);
        EXPECT_EQ(t->getPrice(-1), 0);
    }
    // A missing list is stored as nullptr; the getters above still read 0 through it.
    EXPECT_EQ(tower(c, 63)->damages, nullptr);
    EXPECT_EQ(tower(c, 64)->levels, 1);
    EXPECT_EQ(tower(c, 64)->prices, nullptr);
    // Its spins column held an effect list: no spins at all.
    EXPECT_EQ(tower(c, 64)->projectileSpins, nullptr);
    EXPECT_EQ(tower(c, 53)->fireIntervals, nullptr);
}

TEST_F(ObjectConfigTest, TowerProjectileEffectAndFireValues)
{
    ObjectConfig* c = config();
    TowerDefine* fish = tower(c, 60);
    EXPECT_STREQ(fish->key.getCString(), "tfish");
    EXPECT_STREQ(fish->frameFormat.getCString(), "Fish%d%d.png");
    EXPECT_EQ(fish->projectileSpeed, 360);
    EXPECT_STREQ(fish->projectileFrames->getCString(), "PFish%d%d.png");
    EXPECT_EQ(fish->turretTurn, 90);
    EXPECT_DOUBLE_EQ(fish->effectTickTime, 0.2);
    EXPECT_STREQ(fish->fireSound->getCString(), "Music/Towers/Fish.mp3");
    EXPECT_STREQ(fish->sheetPath->getCString(), "Themes/Towers/TFish-hd.plist");
    // Effects are looked up by index; index 4 has no record on this tower and gives nullptr, while
    // tower 49 has no effect list at all.
    ExPower* stun = fish->getEffect(2);
    ASSERT_NE(stun, nullptr);
    EXPECT_DOUBLE_EQ(stun->multiplier, 1e-06);
    EXPECT_EQ(stun->count, 2);
    EXPECT_EQ(stun->amount, 8);
    EXPECT_EQ(stun->duration, 2u);
    EXPECT_EQ(fish->getEffect(4), nullptr);

    ExPower* poison = tower(c, 57)->getEffect(3);
    EXPECT_DOUBLE_EQ(poison->multiplier, 16.0);
    EXPECT_EQ(poison->count, 3);
    EXPECT_EQ(poison->amount, 60);
    EXPECT_EQ(poison->duration, 5u);
    EXPECT_EQ(tower(c, 64)->getEffect(1)->count, 200);
    EXPECT_EQ(tower(c, 49)->effects, nullptr);

    // Tower 52 fires with no travelling projectile, so its speed is the kImmediateProjectileSpeed
    // marker, not a distance per time.
    EXPECT_EQ(tower(c, 52)->projectileSpeed, TowerDefine::kImmediateProjectileSpeed);
    EXPECT_DOUBLE_EQ(tower(c, 52)->effectFadeTime, 0.18);
    EXPECT_EQ(tower(c, 51)->effectCountB, 6);
    EXPECT_EQ(tower(c, 51)->size.width, 80.0f);
}

// Negative ids such as -22 are monster defines too. side is the expected size width.
TEST_F(ObjectConfigTest, MonsterHitPointsSpeedClassesAndSizes)
{
    struct Row {
        int id;
        const char* key;
        int hp, gold, levels, speed;
        float side;
    };
    const Row table[] = {
        {18, "LM1", 10, 14, 1, 120, 80}, {22, "LM51", 10, 14, 5, 180, 80}, {29, "LM45", 10, 14, 3, 120, 80},
        {31, "FTM", 10, 14, 1, 100, 80}, {35, "LeaderMonster", 10000, 268, 1, 60, 80},
        {45, "OBB", 1000, 999, 1, 100, 190}, {46, "SBB", 10000, 999, 1, 10, 180},
        {47, "OBJECTTOBOMB", 3, 180, 1, 180, 80}, {-22, "AIRWITHBUILD", 6, 0, 1, 250, 75},
    };
    ObjectConfig* c = config();
    for (const Row& row : table) {
        SCOPED_TRACE(row.id);
        MonsterDefine* m = monster(c, row.id);
        ASSERT_NE(m, nullptr);
        EXPECT_STREQ(m->key.getCString(), row.key);
        EXPECT_EQ(m->hp, row.hp);
        EXPECT_EQ(m->gold, row.gold);
        EXPECT_EQ(m->levels, row.levels);
        EXPECT_EQ(m->speed, row.speed);
        EXPECT_EQ(m->size.width, row.side);
    }
    EXPECT_DOUBLE_EQ(monster(c, 31)->frameDelay, 0.2);
    EXPECT_EQ(monster(c, -29)->frameCount, 4);
}

// At art scale 1, tower 49's range drops from 190 to 95, while its price of 100 matches the
// full-scale price. Monster speeds halve: 120 to 60, 10 to 5, and 180 to 90. Obstacle 5 keeps the
// 70-wide size it has at full scale. The immediate-speed marker of tower 53 and the speed of the
// user-interface define -23 stay unscaled.
TEST_F(ObjectConfigTest, HalfArtScaleHalvesOnlyTheScaledValues)
{
    ObjectConfig* c = config(1);
    EXPECT_EQ(tower(c, 49)->getRange(1), 95);
    EXPECT_EQ(tower(c, 49)->projectileSpeed, 320);
    EXPECT_EQ(tower(c, 49)->getPrice(0), 100);
    EXPECT_EQ(tower(c, 49)->size.width, 40.0f);
    EXPECT_EQ(tower(c, 53)->projectileSpeed, TowerDefine::kImmediateProjectileSpeed);
    EXPECT_EQ(monster(c, 18)->speed, 60);
    EXPECT_EQ(monster(c, 46)->speed, 5);
    EXPECT_EQ(monster(c, 47)->speed, 90);  // the blast radius
    EXPECT_EQ(monster(c, 42)->size.width, 180.0f);
    EXPECT_EQ(monster(c, -21)->size.width, 40.0f);
    EXPECT_EQ(monster(c, -23)->speed, 200); // user-interface animations keep theirs
    EXPECT_EQ(object(c, 5)->size.width, 70.0f);
}

// Checks hit points, gold and size for obstacles 5 to 10, and that ids which hold no define return
// nullptr.
TEST_F(ObjectConfigTest, ObstaclesAndLookupRanges)
{
    ObjectConfig* c = config();
    struct Row {
        int id, hp, gold;
        float width, height;
    };
    const Row obstacles[] = {{5, 4000, 70, 70, 70},      {6, 8000, 150, 70, 140},   {7, 14000, 300, 140, 140},
                             {8, 15000, 1000, 70, 70},   {9, 28000, 2500, 140, 140}, {10, 1000, 10000, 93, 73}};
    for (const Row& row : obstacles) {
        SCOPED_TRACE(row.id);
        ObjectDefine* o = object(c, row.id);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->hp, row.hp);
        EXPECT_EQ(o->gold, row.gold);
        EXPECT_EQ(o->size.width, row.width);
        EXPECT_EQ(o->size.height, row.height);
    }
    EXPECT_STREQ(object(c, 0)->key.getCString(), "MONSTERHP");
    EXPECT_STREQ(object(c, -14)->frameFormat.getCString(), "Themes/Items/menublood_num%s.png");
    EXPECT_NE(monster(c, -21), nullptr);
    // These ids sit just outside the define ranges: 17 below the first monster 18, 48 above
    // monster 47, 66 above tower 65, and -30 beyond the negative ids; 2 and -1 fall in gaps
    // between ids.
    for (int missing : {17, 66, 100, 2, -1, -30, 48})
        EXPECT_EQ(c->getDefine(missing), nullptr) << missing;
    EXPECT_EQ(c->objectsById->count(), 27u);
    // 17 towers is the size of the id range 49 to 65. 39 monsters is the size of 18 to 47 (30)
    // plus -29 to -21 (9).
    EXPECT_EQ(c->towersById->count(), 17u);
    EXPECT_EQ(c->monstersById->count(), 39u);
}

// The key walk is not sorted by id: 18 through 46 fill indices 0 to 28, -29 comes next, and 47
// comes last.
TEST_F(ObjectConfigTest, MonsterTableWalksInItsOwnOrder)
{
    ObjectConfig* c = config();
    kestrel::KSArray* keys = c->monstersById->allKeys();
    ASSERT_NE(keys, nullptr);
    std::vector<int> order;
    kestrel::KSObject* key = nullptr;
    KS_ARRAY_FOREACH(keys, key) {
        // Every key of monstersById is cast straight to KSInteger.
        order.push_back(static_cast<kestrel::KSInteger*>(key)->getValue());
    }
    ASSERT_EQ(order.size(), 39u);
    EXPECT_EQ(order.front(), 18);
    EXPECT_EQ(order[28], 46);
    EXPECT_EQ(order[29], -29);
    EXPECT_EQ(order.back(), 47);
}

// The sound list has 57 paths at indices 0 to 56, so -1 and 57 both give nullptr. Some paths, such
// as index 23, keep printf-style fields for the caller to fill, as do the three sheet formats.
TEST_F(ObjectConfigTest, SoundTableAndSheetFormats)
{
    ObjectConfig* c = config();
    ASSERT_EQ(c->sounds->count(), 57u);
    const std::pair<int, const char*> spots[] = {
        {0, "Music/Monsters/LittleBoss.mp3"}, {4, "Music/Items/TowerBulid.mp3"},
        {8, "Music/Items/TowerUpdata.mp3"},   {23, "Music/Items/parvel%d%d.mp3"},
        {28, "Music/Feeds/GiftBox%02d.mp3"},  {33, "Music/Main/BGMusic.mp3"},
        {38, "Music/Items/BGMusic%02d.mp3"},  {51, "Music/Items/parvel13.mp3"},
        {55, "Music/Items/BigBoun.mp3"},      {56, "Music/Items/donghua.mp3"},
    };
    for (const auto& spot : spots)
        EXPECT_STREQ(c->getSoundPath(spot.first), spot.second) << spot.first;
    EXPECT_EQ(c->getSoundPath(-1), nullptr);
    EXPECT_EQ(c->getSoundPath(57), nullptr);
    EXPECT_STREQ(c->monsterSheetFormat->getCString(), "Themes/Theme%d/Monsters-hd.plist");
    EXPECT_STREQ(c->itemSheetFormat->getCString(), "Themes/Items/Items%02d-hd.plist");
    EXPECT_STREQ(c->objectSheetFormat->getCString(), "Themes/Theme%d/Objects-hd.plist");
}

} // namespace
