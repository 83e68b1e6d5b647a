/*
 * Checks MapLevel::create: it keeps every number as passed, makes its own copy of the name,
 * retains the three arrays it is given and accepts null for the name and arrays. It also checks
 * that obstacle hit points are scaled in single precision and what path the two MonsterList
 * constructors set.
 */
#include "KSNumber.h"
#include "PoolFixture.h"

#include "base/KSArray.h"
#include "base/KSString.h"
#include "model/MapLevel.h"
#include "model/MonsterList.h"

using namespace kestrel;

namespace {

class MapLevelTest : public PoolFixture {};

TEST_F(MapLevelTest, CreateKeepsEveryValueCopiesTheNameAndRetainsTheLists)
{
    KSArray* kinds = KSArray::create();
    kinds->addObject(KSNumber::create(63.0f));
    KSArray* entries = KSArray::create();
    entries->addObject((new MonsterList(2, 2, 39, 5, 9.9f))->autorelease());
    KSArray* missions = KSArray::create();
    // A writable buffer, so the name can be overwritten after create; reading "level 26"
    // afterwards shows the level holds its own copy.
    char name[] = "level 26";

    MapLevel* level = MapLevel::create(2, 18, 750, 1, 3, name, kinds, entries, 1.2f, missions,
                                       KSPoint(2602, 74), 0, true, 200000);
    name[0] = 'X';
    EXPECT_EQ(level->theme, 2);
    EXPECT_EQ(level->waveCount, 18);
    EXPECT_EQ(level->startGold, 750);
    EXPECT_EQ(level->spawnInterval, 1);
    EXPECT_EQ(level->wavePause, 3);
    EXPECT_STREQ(level->name->getCString(), "level 26");
    EXPECT_EQ(level->towerKinds, kinds);
    EXPECT_EQ(level->waveEntries, entries);
    EXPECT_EQ(level->obstacleHpFactor, 1.2f);
    EXPECT_EQ(level->missions, missions);
    EXPECT_EQ(level->mapPoint.x, 2602.0f);
    EXPECT_EQ(level->mapPoint.y, 74.0f);
    EXPECT_EQ(level->timeLimit, 0);
    EXPECT_EQ(level->gateLevel, 1);
    EXPECT_EQ(level->gateHp, 200000);
    EXPECT_TRUE(level->isRandomTower());
    EXPECT_TRUE(level->isTwoPath());
    // Each array holds 2 references: its own autorelease from create and the one the level took.
    EXPECT_EQ(kinds->retainCount(), 2u);
    EXPECT_EQ(entries->retainCount(), 2u);
    EXPECT_EQ(missions->retainCount(), 2u);

    // The level and kinds are retained so they outlive the drain; afterwards kinds is at 2, and
    // releasing the level drops it to 1, showing the level lets go of its lists when destroyed.
    level->retain();
    kinds->retain();
    drain();
    // Pushes a new pool so TearDown's pop has one to take.
    PoolFixture::SetUp();
    EXPECT_EQ(kinds->retainCount(), 2u);
    level->release();
    EXPECT_EQ(kinds->retainCount(), 1u);
    kinds->release();
}

TEST_F(MapLevelTest, NullNameAndListsAreAllowed)
{
    MapLevel* level = MapLevel::create(1, 1, 0, 1, 3, nullptr, nullptr, nullptr, 1.0f, nullptr, KSPoint(), 0, false, 0);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->name, nullptr);
    EXPECT_EQ(level->towerKinds, nullptr);
    EXPECT_FALSE(level->isRandomTower());
    EXPECT_FALSE(level->isTwoPath());
}

// The expected values are the float product truncated: 1.3f is a little below 1.3, so 1500 times
// 1.3f gives 1949.99… and becomes 1949. An overflowing product such as 6e9 comes back as
// 2147483647.
TEST_F(MapLevelTest, ObstacleHitPointsAreFormedInSinglePrecision)
{
    struct Case {
        int hp;
        float factor;
        int expected;
    } cases[] = {
        {1500, 1.3f, 1949}, {800000, 2.6f, 2079999}, {450000, 2.6f, 1170000}, {600000, 2.5f, 1500000},
        {1500, 0.6f, 900},  {500000, 1.2f, 600000},  {2000000000, 3.0f, 2147483647},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hp);
        EXPECT_EQ(MapLevel::scaleHp(c.hp, c.factor), c.expected);
    }
}

TEST_F(MapLevelTest, MonsterListFormsSetThePath)
{
    // The four-argument form is expected to set path 1, and the five-argument form used here
    // yields path 2.
    MonsterList pathOne(3, 19, 5, 20.0f);
    MonsterList pathTwo(10, 2, 39, 2, 9.9f);
    EXPECT_EQ(pathOne.path, 1);
    EXPECT_EQ(pathOne.wave, 3);
    EXPECT_EQ(pathOne.kind, 19);
    EXPECT_EQ(pathOne.count, 5);
    EXPECT_EQ(pathOne.hpFactor, 20.0f);
    EXPECT_EQ(pathTwo.path, 2);
    EXPECT_EQ(pathTwo.hpFactor, 9.9f);
}

} // namespace
