/*
 * Builds an ObjectConfig and checks what DefinitionAssets::collect lists from it. No (kind, name)
 * pair may repeat, there must be at least 57 sounds, and chosen frame formats, sheets and sounds
 * must be listed. Format names such as "cloud%02d.png" are expected as they stand, not expanded.
 */
#include "../model/PoolFixture.h"

#include "defs/DefinitionAssets.h"
#include "defs/ObjectConfig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace {

using DefinitionAssetsTest = PoolFixture;

// Both the kind and the name must match, so a name listed only under another kind does not count.
bool contains(const std::vector<DefinitionAssets::Entry>& entries, DefinitionAssets::Kind kind, const char* name)
{
    return std::any_of(entries.begin(), entries.end(), [&](const DefinitionAssets::Entry& entry) {
        return entry.kind == kind && entry.name == name;
    });
}

TEST_F(DefinitionAssetsTest, ListsEveryNamedAssetOnce)
{
    const std::vector<DefinitionAssets::Entry> entries = DefinitionAssets::collect(*ObjectConfig::create());
    std::set<std::pair<int, std::string>> unique;
    size_t sounds = 0;
    for (const DefinitionAssets::Entry& entry : entries) {
        // insert returns false as its second member when the pair was already in the set; the
        // entry's name is printed to show which asset repeats.
        EXPECT_TRUE(unique.insert({entry.kind, entry.name}).second) << entry.name;
        if (entry.kind == DefinitionAssets::kSound)
            ++sounds;
    }
    // The table's 57 paths plus the fire sounds it does not hold.
    EXPECT_GE(sounds, 57u);
    EXPECT_TRUE(contains(entries, DefinitionAssets::kFrame, "cloud%02d.png"));
    EXPECT_TRUE(contains(entries, DefinitionAssets::kFrame, "BOMB%d%d.png"));
    EXPECT_TRUE(contains(entries, DefinitionAssets::kFrame, "MPSnow%d%d.png"));
    EXPECT_TRUE(contains(entries, DefinitionAssets::kSheet, "Themes/Towers/MRocket-hd.plist"));
    EXPECT_TRUE(contains(entries, DefinitionAssets::kSheet, "Themes/Items/Items%02d-hd.plist"));
    EXPECT_TRUE(contains(entries, DefinitionAssets::kSound, "Music/Towers/Fish.mp3"));
    EXPECT_TRUE(contains(entries, DefinitionAssets::kSound, "Music/Items/donghua.mp3"));
    EXPECT_STREQ(DefinitionAssets::kindName(DefinitionAssets::kSheet), "sheet");
}

} // namespace
