/*
 * Checks the table that MapConfig builds after LevelTableFixture has popped the pool it was built
 * in. It expects sixty-five records in level order with their names and themes, and null for any
 * number outside 1-65. Each record, array and element must rest on exactly one retain, and a
 * record that is held must outlive the table. The tests also check whole-table totals, and compare
 * hashString with a reference hash written out in the test.
 */
#include "LevelTableFixture.h"

#include "base/KSString.h"
#include "model/ActionData.h"
#include "model/MonsterList.h"

#include <cstdint>
#include <string>

namespace {

class MapConfigTest : public LevelTableFixture {};

TEST_F(MapConfigTest, HoldsSixtyFiveRecordsInLevelOrderWithThemesInRuns)
{
    ASSERT_EQ(m_config->levelCount(), 65);
    ASSERT_EQ(m_config->m_pLevels->count(), 65u);
    for (int n = 1; n <= 65; ++n) {
        MapLevel* level = m_config->level(n);
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level, m_config->m_pLevels->objectAtIndex(static_cast<uint32_t>(n - 1)));
        EXPECT_EQ(level->name->getString(), "level " + std::to_string(n));
        // Themes come in runs: levels 1-15 are theme 1, 16-30 theme 2, 31-50 theme 3 and 51-65
        // theme 4.
        int theme = n <= 15 ? 1 : n <= 30 ? 2 : n <= 50 ? 3 : 4;
        EXPECT_EQ(level->theme, theme) << n;
    }
    MapLevel* last = m_config->level(65);
    EXPECT_EQ(last->theme, 4);
    EXPECT_EQ(last->mapPoint.x, 6084.0f);
    EXPECT_EQ(last->mapPoint.y, 87.0f);
}

TEST_F(MapConfigTest, LookupsOutsideTheTableGiveNull)
{
    for (int n : {0, -1, 66, 100, INT32_MIN, INT32_MAX}) {
        EXPECT_EQ(m_config->level(n), nullptr) << n;
    }
    EXPECT_STREQ(m_config->level(65)->name->getCString(), "level 65");
}

TEST_F(MapConfigTest, TheTableLivesByItsOwnHoldingsAfterThePoolDrain)
{
    for (int n = 1; n <= 65; ++n) {
        MapLevel* level = m_config->level(n);
        // After the pool pop each record must rest on exactly one retain with no pending
        // autorelease. So must every list it holds and every element in those lists.
        EXPECT_EQ(level->retainCount(), 1u);
        EXPECT_EQ(level->autoreleaseCount(), 0u);
        for (kestrel::KSArray* list : {level->waveEntries, level->towerKinds, level->missions}) {
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->retainCount(), 1u);
            EXPECT_GE(list->count(), 1u);
            kestrel::KSObject* element = nullptr;
            KS_ARRAY_FOREACH(list, element)
            {
                EXPECT_EQ(element->retainCount(), 1u);
            }
        }
        EXPECT_EQ(level->missions->count(), 3u);
    }
}

TEST_F(MapConfigTest, AHeldRecordOutlivesTheTable)
{
    MapLevel* first = m_config->level(1);
    first->retain();
    kestrel::KSArray* entries = first->waveEntries;
    m_config->release();
    // The pointer is cleared so that TearDown's null check does not release the table a second
    // time.
    m_config = nullptr;
    EXPECT_EQ(first->retainCount(), 1u);
    EXPECT_EQ(entries->count(), 31u);
    // Index 19 is level 1's twentieth entry, which stays readable through the held record's array.
    EXPECT_EQ(static_cast<MonsterList*>(entries->objectAtIndex(19))->hpFactor, 116.27f);
    EXPECT_EQ(first->missions->count(), 3u);
    first->release();
}

TEST_F(MapConfigTest, TableTotals)
{
    int entries = 0, pathTwo = 0, twoPathLevelEntries = 0, towerNumbers = 0, towerMissions = 0, timedMissions = 0;
    int monsters = 0;
    for (int n = 1; n <= m_config->levelCount(); ++n) {
        MapLevel* level = m_config->level(n);
        entries += static_cast<int>(level->waveEntries->count());
        towerNumbers += static_cast<int>(level->towerKinds->count());
        kestrel::KSObject* object = nullptr;
        KS_ARRAY_FOREACH(level->waveEntries, object)
        {
            auto* entry = static_cast<MonsterList*>(object);
            pathTwo += entry->path == 2;
            monsters += entry->count;
        }
        if (level->isTwoPath()) {
            twoPathLevelEntries += static_cast<int>(level->waveEntries->count());
        }
        KS_ARRAY_FOREACH(level->missions, object)
        {
            // Types 1 and 2 count as tower missions and the rest as timed ones. Together they give
            // 111 + 84 = 195, three for each level.
            int type = static_cast<ActionData*>(object)->type;
            (type <= 2 ? towerMissions : timedMissions) += 1;
        }
    }
    EXPECT_EQ(entries, 2740);
    EXPECT_EQ(pathTwo, 244);
    EXPECT_EQ(twoPathLevelEntries, 498);
    EXPECT_EQ(monsters, 15265);
    EXPECT_EQ(towerNumbers, 221);
    EXPECT_EQ(towerMissions, 111);
    EXPECT_EQ(timedMissions, 84);
}

// Adds each byte to 31 times the running value, taking bytes of 0x80 and above as negative (byte −
// 256) and letting the unsigned value wrap. For example, "abc" gives (97 × 31 + 98) × 31 + 99 =
// 96354.
int32_t referenceHash(const std::string& text)
{
    uint32_t h = 0;
    for (unsigned char byte : text) {
        h = h * 31u + static_cast<uint32_t>(byte >= 0x80 ? static_cast<int>(byte) - 256 : byte);
    }
    return static_cast<int32_t>(h);
}

TEST(HashStringTest, SignedBytesAndWrapAround)
{
    EXPECT_EQ(hashString(nullptr), 0);
    EXPECT_EQ(hashString(""), 0);
    EXPECT_EQ(hashString("abc"), 96354);
    // 0xE9 is 233, which is taken as 233 − 256 = −23, and a following 0x80 adds −128.
    EXPECT_EQ(hashString("\xE9"), -23);
    EXPECT_EQ(hashString("\xE9\x80"), -23 * 31 - 128);
    const std::string longText = "fuids=1234567890,2345678901,3456789012,\xE5\x90\x8D\xE5\xAD\x97!";
    ASSERT_GE(longText.size(), 40u);
    // A long text that includes high bytes must hash the same as the reference, with every step
    // wrapping the same way.
    EXPECT_EQ(hashString(longText.c_str()), referenceHash(longText));
    EXPECT_NE(hashString("friends"), hashString("friendz"));
}

} // namespace
