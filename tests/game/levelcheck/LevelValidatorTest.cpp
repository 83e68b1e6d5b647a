/*
 * Checks LevelValidator and StatedCheck against the level table that MapConfig builds. It covers
 * checkTable's whole-table report and totals, checkLevel's problems for one level, checkRelations
 * between a level and the rest of the table, and StatedCheck's values read from the table text.
 * Each broken case takes a real level and rebuilds it through editedLevel with an edited copy of
 * its wave list. It then joins the problems into one string and looks for a phrase. The relation
 * and stated cases first require the untouched level to give no problem, so the phrase can only
 * come from the edit.
 */
#include "LevelValidator.h"
#include "StatedCheck.h"

#include "base/KSArray.h"
#include "base/KSPoolManager.h"
#include "levels/MapConfig.h"
#include "model/MapLevel.h"
#include "model/MonsterList.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Each test runs inside a pool that is pushed before the table is built and popped only after the
// table is released. Entries that entry autoreleases are therefore made while that pool is on top,
// and the pop comes after every use of them in the test body.
class LevelValidatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kestrel::KSPoolManager::sharedPoolManager()->push();
        m_config = new MapConfig();
    }
    void TearDown() override
    {
        m_config->release();
        kestrel::KSPoolManager::sharedPoolManager()->pop();
    }

    // Level n rebuilt with its wave list passed through `edit`.
    MapLevel* editedLevel(int n, const std::function<void(std::vector<MonsterList*>&)>& edit)
    {
        // The source level in the table is only read. Its entries are copied as pointers in array
        // order and the edit works on that vector. A fresh array and a MapLevel named "edited" are
        // then built, with every other field taken from the source. The shown edits only swap,
        // insert, erase or replace pointers, so the table's own entries and their order stay as
        // they were for later cases.
        const MapLevel* source = m_config->level(n);
        std::vector<MonsterList*> entries;
        kestrel::KSObject* object = nullptr;
        KS_ARRAY_FOREACH(source->waveEntries, object)
        {
            entries.push_back(static_cast<MonsterList*>(object));
        }
        edit(entries);
        kestrel::KSArray* list = kestrel::KSArray::create();
        for (MonsterList* entry : entries) {
            list->addObject(entry);
        }
        // gateLevel is passed as a bool here, so any non-zero gate level becomes true.
        return MapLevel::create(source->theme, source->waveCount, source->startGold, source->spawnInterval,
                                source->wavePause, "edited", source->towerKinds, list, source->obstacleHpFactor,
                                source->missions, source->mapPoint, source->timeLimit, source->gateLevel != 0,
                                source->gateHp);
    }

    static MonsterList* entry(int wave, int path, int kind, int count, float factor)
    {
        // The new entry is autoreleased at once, so the current pool holds the reference made by
        // new rather than the caller.
        auto* made = new MonsterList(wave, path, kind, count, factor);
        made->autorelease();
        return made;
    }

    MapConfig* m_config = nullptr;
};

TEST_F(LevelValidatorTest, TheGivenLevelsKeepEveryRule)
{
    LevelValidator::Report report = LevelValidator::checkTable(*m_config);
    // These are the same thirteen levels whose lists GivenWaveListsTest compares entry by entry.
    // Each must be free of problems and must have a summary that is not marked drafted.
    for (int n : {1, 14, 18, 21, 22, 33, 36, 40, 48, 49, 52, 56, 65}) {
        EXPECT_TRUE(report.clean(n)) << report.text();
        // ASSERT rather than EXPECT stops the test before the next line dereferences a null
        // summary.
        ASSERT_NE(LevelValidator::summaryFor(n), nullptr);
        EXPECT_FALSE(LevelValidator::summaryFor(n)->drafted) << n;
    }
    EXPECT_TRUE(report.clean(0)) << report.text();
}

TEST_F(LevelValidatorTest, TheWholeTableMeetsItsCountsAndTotals)
{
    LevelValidator::Report report = LevelValidator::checkTable(*m_config);
    EXPECT_TRUE(report.clean()) << report.text();
    const LevelValidator::Totals& t = report.totals;
    // These totals agree with the sums that MapConfigTest and LevelColumnsTest take straight from
    // the table: 2740 entries, 244 on path 2, 15265 monsters and 1187 waves.
    EXPECT_EQ(t.entries, 2740);
    EXPECT_EQ(t.monsters, 15265);
    EXPECT_EQ(t.pathTwoEntries, 244);
    EXPECT_EQ(t.waves, 1187);
    // Index 0 is unused and themes run from 1 to 4. The entry counts add up to the total, 710 +
    // 596 + 865 + 569 = 2740, and the monster counts do too, 3728 + 3918 + 4770 + 2849 = 15265.
    const int entriesPerTheme[] = {0, 710, 596, 865, 569};
    const int monstersPerTheme[] = {0, 3728, 3918, 4770, 2849};
    for (int theme = 1; theme <= 4; ++theme) {
        EXPECT_EQ(t.entriesPerTheme[theme], entriesPerTheme[theme]);
        EXPECT_EQ(t.monstersPerTheme[theme], monstersPerTheme[theme]);
    }
    EXPECT_NE(report.text().find("entries 2740 (path 2: 244), monsters 15265"), std::string::npos);
}

TEST_F(LevelValidatorTest, BrokenListsAreReported)
{
    using Edit = std::function<void(std::vector<MonsterList*>&)>;
    // name labels a failure through SCOPED_TRACE, level picks the source level, edit changes its
    // wave list, and problem is a phrase that must appear somewhere in the reported problems.
    struct Case {
        const char* name;
        int level;
        Edit edit;
        const char* problem;
    } cases[] = {
        {"sorted by wave", 1,
         [](std::vector<MonsterList*>& e) { std::swap(e[3], e[4]); }, "should stand after a later wave"},
        {"an extra entry", 1,
         [](std::vector<MonsterList*>& e) { e.push_back(entry(15, 1, 18, 5, 175.0f)); }, "entries 32"},
        {"a wave left empty", 14,
         [](std::vector<MonsterList*>& e) { e.erase(e.begin() + 3); }, "wave 2 has no entry"},
        {"a boss twice", 65,
         [](std::vector<MonsterList*>& e) { e[3] = entry(3, 1, 46, 2, 80.0f); }, "one at a time"},
        {"a wave beyond the count", 56,
         [](std::vector<MonsterList*>& e) { e.push_back(entry(2, 1, 18, 1, 10000.0f)); }, "outside waves"},
        {"path 2 first", 26,
         [](std::vector<MonsterList*>& e) { std::swap(e[0], e[1]); }, "lists path 2 before path 1"},
        {"a kind that only splits off", 52,
         [](std::vector<MonsterList*>& e) { e[2] = entry(2, 1, 22, 10, 450.0f); }, "names kind 22"},
        {"a large factor above its theme's", 22,
         [](std::vector<MonsterList*>& e) { e[19] = entry(10, 2, 37, 10, 90.0f); }, "factors or counts of theme 2"},
        {"a closing monster missing", 18,
         [](std::vector<MonsterList*>& e) { e.back() = entry(6, 1, 41, 1, 70.0f); }, "exactly one monster of kinds 42-45"},
    };
    // Each edited level is judged against the summary of the level it came from, so that summary's
    // expectations meet the changed list. For "an extra entry", level 1's 31 entries plus one give
    // the expected "entries 32".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MapLevel* level = editedLevel(c.level, c.edit);
        std::vector<std::string> problems =
            LevelValidator::checkLevel(c.level, *level, *LevelValidator::summaryFor(c.level));
        // The problems are joined one per line, so a single find covers them all and a failure
        // prints the whole list.
        std::string all;
        for (const std::string& p : problems) {
            all += p + "\n";
        }
        EXPECT_NE(all.find(c.problem), std::string::npos) << all;
    }
}

TEST_F(LevelValidatorTest, BrokenRelationsAreReported)
{
    using Edit = std::function<void(std::vector<MonsterList*>&)>;
    struct Case {
        const char* name;
        int level;
        Edit edit;
        const char* problem;
    } cases[] = {
        {"a mirrored path changed", 63,
         [](std::vector<MonsterList*>& e) {
             // The entry at index 1 is replaced by a copy set on path 2 with one more monster than
             // before.
             auto* first = e[1];
             e[1] = entry(first->wave, 2, first->kind, first->count + 1, first->hpFactor);
         },
         "path 2 differs"},
        {"the boss moved", 15, [](std::vector<MonsterList*>& e) { std::swap(e[1], e[2]); }, "level 4's kinds"},
        {"a factor off the pattern", 49,
         [](std::vector<MonsterList*>& e) { e[22] = entry(11, 1, 31, 2, 600.0f); }, "base factor pattern"},
        {"a twin entry split up", 35,
         [](std::vector<MonsterList*>& e) {
             for (MonsterList*& x : e) {
                 if (x->wave == 24 && x->kind == 33 && x->hpFactor < 1000.0f) {
                     x = entry(24, 1, 32, x->count, x->hpFactor);
                 }
             }
         },
         "twin entries of kind 33"},
        {"a wave of both paths on one", 42,
         [](std::vector<MonsterList*>& e) {
             for (MonsterList*& x : e) {
                 if (x->wave == 3 && x->path == 2) {
                     x = entry(3, 1, x->kind, x->count, x->hpFactor);
                 }
             }
         },
         "wave 3 lies on other paths"},
        {"a theme-1 level on the base factor pattern in every wave", 3,
         [](std::vector<MonsterList*>& e) {
             for (MonsterList*& x : e) {
                 // Every entry is moved to path 1 and set to ten times its wave, with kind 31 at
                 // 1.2 times that. In wave 3 this gives 30, and 36 for kind 31.
                 const float base = 10.0f * static_cast<float>(x->wave);
                 x = entry(x->wave, 1, x->kind, x->count, x->kind == 31 ? base * 1.2f : base);
             }
         },
         "follows the base factor pattern in all of its waves"},
        {"a large monster at its wave's base", 4,
         [](std::vector<MonsterList*>& e) {
             for (MonsterList*& x : e) {
                 if (x->wave == 15 && x->kind == 36) {
                     x = entry(15, 1, 36, 1, 232.0f);
                 }
             }
         },
         "wave 15: kind 36 stands at the base factor"},
        {"another head", 58, [](std::vector<MonsterList*>& e) { std::swap(e[1], e[2]); }, "level 51's"},
        {"a wave of level 53 at a higher factor", 57,
         [](std::vector<MonsterList*>& e) {
             for (MonsterList*& x : e) {
                 if (x->wave == 19 && x->path == 1) {
                     // Only the path-1 entries of wave 19 are raised tenfold.
                     x = entry(x->wave, 1, x->kind, x->count, x->hpFactor * 10.0f);
                 }
             }
         },
         "level 53's waves"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // checkRelations also receives the whole table, so the edited level is compared with the
        // table's other levels, which stay untouched.
        EXPECT_TRUE(LevelValidator::checkRelations(c.level, *m_config->level(c.level), *m_config).empty());
        MapLevel* level = editedLevel(c.level, c.edit);
        std::string all;
        for (const std::string& p : LevelValidator::checkRelations(c.level, *level, *m_config)) {
            all += p + "\n";
        }
        EXPECT_NE(all.find(c.problem), std::string::npos) << all;
    }
}

} // namespace

namespace {

// StatedCheck::checkLevel needs only the level number and the level, with no summary and no table.
TEST_F(LevelValidatorTest, ValuesStatedInTheTableTextAreRead)
{
    using Edit = std::function<void(std::vector<MonsterList*>&)>;
    struct Case {
        const char* name;
        int level;
        Edit edit;
        const char* problem;
    } cases[] = {
        {"a worked-example factor", 4,
         [](std::vector<MonsterList*>& e) {
             // The kind-18 entries in wave 5 of level 4 are set to 70, away from their stated
             // factor.
             for (MonsterList*& x : e)
                 if (x->wave == 5 && x->kind == 18)
                     x = entry(5, 1, 18, x->count, 70.0f);
         },
         "wave 5: kind 18 is not at the stated factor"},
        {"a kind the worked example names missing", 4,
         [](std::vector<MonsterList*>& e) {
             // Kind 31 in wave 5 becomes kind 32, so the factor stated for kind 31 is left with no
             // entry to carry it.
             for (MonsterList*& x : e)
                 if (x->wave == 5 && x->kind == 31)
                     x = entry(5, 1, 32, x->count, 49.19f);
         },
         "wave 5 holds no kind 31 at the stated factor 84.32"},
        {"a kind the last wave does not name", 2,
         [](std::vector<MonsterList*>& e) { e.back() = entry(20, 1, 19, e.back()->count, 240.0f); },
         "wave 20: kind 19 at"},
        {"a stated small factor gone", 24,
         [](std::vector<MonsterList*>& e) {
             for (MonsterList*& x : e)
                 if (x->wave == 12 && x->kind > 34)
                     x = entry(12, 1, x->kind, x->count, 9.0f);
         },
         "wave 12 lacks the stated entries 0:9.85"},
        {"a factor below the level's range", 15,
         [](std::vector<MonsterList*>& e) { e[5] = entry(e[5]->wave, 1, e[5]->kind, e[5]->count, 9.0f); },
         "lies outside the stated factors"},
        {"a kind twice in a theme-3 wave", 34,
         [](std::vector<MonsterList*>& e) { e.insert(e.begin() + 1, entry(1, 1, 18, 5, 10.0f)); },
         "holds kind 18 twice"},
        {"a stated twin merged", 33,
         [](std::vector<MonsterList*>& e) { e.erase(e.begin() + 1); },
         "should hold kind 32 twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(StatedCheck::checkLevel(c.level, *m_config->level(c.level)).empty());
        std::string all;
        for (const std::string& p : StatedCheck::checkLevel(c.level, *editedLevel(c.level, c.edit)))
            all += p + "\n";
        EXPECT_NE(all.find(c.problem), std::string::npos) << all;
    }
}

} // namespace
