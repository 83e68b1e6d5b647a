/*
 * Compares the waves of thirteen levels with an independent list in given_waves.txt under the test
 * data directory. readGivenLists turns each line that is neither blank nor starts with '#' into
 * level, wave, path, kind, count and factor. It groups the entries by level, keeping file order
 * within each level. The first test walks each level's entries in order against that list. The
 * second checks per-level sums written into the test itself.
 */
#include "LevelTableFixture.h"

#include "model/MonsterList.h"

#include <map>

namespace {

class GivenWaveListsTest : public LevelTableFixture {};

struct Entry {
    int wave, path, kind, count;
    float factor;
};

std::map<int, std::vector<Entry>> readGivenLists()
{
    std::map<int, std::vector<Entry>> lists;
    // A file that cannot be opened yields no lines and an empty map, which the size assertion then
    // reports.
    std::ifstream in(std::string(KS_TEST_DATA_DIR) + "/given_waves.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream fields(line);
        int level;
        std::string factor;
        Entry e{};
        fields >> level >> e.wave >> e.path >> e.kind >> e.count >> factor;
        // std::stof throws std::invalid_argument when the field does not start with a number,
        // which fails the test with an exception.
        e.factor = std::stof(factor);
        lists[level].push_back(e);
    }
    return lists;
}

TEST_F(GivenWaveListsTest, ThirteenListsMatchEntryByEntry)
{
    auto lists = readGivenLists();
    ASSERT_EQ(lists.size(), 13u);
    size_t total = 0;
    for (const auto& [n, expected] : lists) {
        SCOPED_TRACE("level " + std::to_string(n));
        const MapLevel* level = m_config->level(n);
        // The count is asserted first so that the loop's objectAtIndex stays inside the array.
        ASSERT_EQ(level->waveEntries->count(), expected.size());
        total += expected.size();
        for (size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE("entry " + std::to_string(i + 1));
            auto* entry = static_cast<MonsterList*>(level->waveEntries->objectAtIndex(static_cast<uint32_t>(i)));
            EXPECT_EQ(entry->wave, expected[i].wave);
            EXPECT_EQ(entry->path, expected[i].path);
            EXPECT_EQ(entry->kind, expected[i].kind);
            EXPECT_EQ(entry->count, expected[i].count);
            EXPECT_EQ(entry->hpFactor, expected[i].factor);
        }
    }
    // 233 is the sum of the thirteen entry counts in ListChecksums: 31 + 9 + 6 + 9 + 63 + 8 + 4 +
    // 10 + 5 + 49 + 10 + 3 + 26.
    EXPECT_EQ(total, 233u);
}

TEST_F(GivenWaveListsTest, ListChecksums)
{
    // For each level this holds the number of entries, the monsters over all its entries, the sum
    // of kind times count, and the sum of count times factor.
    struct Sum {
        int level;
        int entries;
        int monsters;
        long kindTimesCount;
        double countTimesFactor;
    } sums[] = {
        {1, 31, 155, 2929, 14506.35}, {14, 9, 71, 1874, 38000},     {18, 6, 47, 1817, 1350},
        {21, 9, 117, 3343, 30264},    {22, 63, 394, 10032, 211616.69}, {33, 8, 72, 1912, 196220},
        {36, 4, 13, 487, 1240},       {40, 10, 55, 1528, 128130},   {48, 5, 46, 1200, 181755},
        {49, 49, 234, 6263, 118789.34}, {52, 10, 81, 2018, 38050},  {56, 3, 21, 543, 188120},
        {65, 26, 113, 2766, 65271.41},
    };
    for (const Sum& s : sums) {
        SCOPED_TRACE(s.level);
        const MapLevel* level = m_config->level(s.level);
        int monsters = 0;
        long kindTimesCount = 0;
        double countTimesFactor = 0;
        kestrel::KSObject* object = nullptr;
        KS_ARRAY_FOREACH(level->waveEntries, object)
        {
            auto* e = static_cast<MonsterList*>(object);
            monsters += e->count;
            kindTimesCount += static_cast<long>(e->kind) * e->count;
            countTimesFactor += e->count * static_cast<double>(e->hpFactor);
        }
        EXPECT_EQ(static_cast<int>(level->waveEntries->count()), s.entries);
        EXPECT_EQ(monsters, s.monsters);
        EXPECT_EQ(kindTimesCount, s.kindTimesCount);
        // The float factors are summed as doubles, so the count-times-factor sum is compared
        // within 0.05 instead of exactly.
        EXPECT_NEAR(countTimesFactor, s.countTimesFactor, 0.05);
    }
}

} // namespace
