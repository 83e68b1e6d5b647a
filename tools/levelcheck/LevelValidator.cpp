/*
 * Validates the level table's wave lists and collects readable problems per level. Each level is
 * checked against its generated summary, against rules every list keeps, and against relations to
 * other levels. checkTable drives the run: per level number it finds the summary, runs checkLevel
 * and checkRelations (which ends with checkStatedDetails), and adds the level's entries to running
 * totals. It then merges StatedCheck's findings and runs table-wide boss and gate checks. Problems
 * are keyed by level number, with key 0 for the whole table, and Report prints them in key order
 * followed by the totals.
 */
#include "LevelValidator.h"

#include "LevelDetails.h"
#include "StatedCheck.h"

#include "base/KSArray.h"
#include "levels/MapConfig.h"
#include "model/MapLevel.h"
#include "model/MonsterList.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <set>
#include <sstream>

namespace {

// One wave entry with the fields the checks read; factor holds the entry's hpFactor.
struct Entry {
    int wave, path, kind, count;
    float factor;
};

// Entries are copied in list order. Positions in messages count from 1 in this order.
std::vector<Entry> entriesOf(const MapLevel& level)
{
    std::vector<Entry> entries;
    kestrel::KSObject* object = nullptr;
    KS_ARRAY_FOREACH(level.waveEntries, object)
    {
        auto* e = static_cast<MonsterList*>(object);
        entries.push_back({e->wave, e->path, e->kind, e->count, e->hpFactor});
    }
    return entries;
}

// Kinds 18 to 33 are the small kinds; every other kind is treated as large.
bool isSmall(int kind)
{
    return kind >= 18 && kind <= 33;
}

// Fixed level bounds: 15 is theme 1, 16 and 30 theme 2, 50 theme 3, 51 and above theme 4.
int themeOf(int level)
{
    return level <= 15 ? 1 : level <= 30 ? 2 : level <= 50 ? 3 : 4;
}

// Entries that stand after an entry of a later wave, by level and position.
bool isKnownStray(int level, int position)
{
    // Positions count from 1: entry 5 of level 1 and entry 18 of level 20 may stand after an entry
    // of a later wave.
    return (level == 1 && position == 5) || (level == 20 && position == 18);
}

std::string describe(const Entry& e)
{
    std::ostringstream out;
    out << "(" << e.wave << ", " << e.path << ", " << e.kind << ", " << e.count << ", " << e.factor << ")";
    return out.str();
}

// Factor (and count) ranges each theme keeps, by group of kinds.
bool inThemeRange(int theme, int level, const Entry& e)
{
    // A row applies to entries of its theme whose kind lies between firstKind and lastKind.
    struct Range {
        int theme, firstKind, lastKind;
        float lowest, highest;
        int mostMonsters;
    };
    static const Range ranges[] = {
        {1, 35, 41, 4.0f, 60.0f, 35},        {2, 18, 33, 1.0f, 3950.24f, 35}, {2, 35, 46, 1.0f, 82.0f, 35},
        {3, 18, 33, 5.0f, 7000.0f, 20},      {3, 35, 46, 2.0f, 470.0f, 5},    {4, 18, 33, 2.0f, 10000.0f, 35},
        {4, 21, 29, 20.0f, 3800.0f, 35},     {4, 35, 46, 0.3f, 200.0f, 35},
    };
    // The two large groups of theme 3 that come more than five strong.
    bool bigGroup = (level == 48 && e.kind == 39 && e.count == 15) || (level == 49 && e.kind == 36 && e.count == 10);
    // An entry fails when any row that applies rejects it. So in theme 4, kinds 21-29 must pass
    // both the 18-33 row and the 21-29 row: kind 25 at factor 10 passes the first but not the
    // second. Kinds no row covers, such as kind 18 in theme 1, always pass. bigGroup lifts only
    // the count limit, not the factor bounds.
    for (const Range& r : ranges) {
        if (r.theme == theme && e.kind >= r.firstKind && e.kind <= r.lastKind &&
            (e.factor < r.lowest || e.factor > r.highest || (e.count > r.mostMonsters && !bigGroup))) {
            return false;
        }
    }
    return true;
}

// Compares one wave's entries with a summary's stated list; problems are labelled with which
// ("first" or "last").
void checkWave(int wave, bool exact, const FactorExpectation* items, int count, const std::vector<Entry>& entries,
               const char* which, std::vector<std::string>& problems)
{
    std::vector<Entry> inWave;
    for (const Entry& e : entries) {
        if (e.wave == wave) {
            inWave.push_back(e);
        }
    }
    if (exact) {
        // Exact: the same number of entries and, position by position, the same path, kind and
        // factor. Counts are not compared.
        bool same = inWave.size() == static_cast<size_t>(count);
        for (size_t i = 0; same && i < inWave.size(); ++i) {
            same = inWave[i].path == items[i].path && inWave[i].kind == items[i].kind &&
                   inWave[i].factor == items[i].factor;
        }
        if (!same) {
            problems.push_back(std::string(which) + " wave does not hold exactly the stated entries");
        }
        return;
    }
    // Loose: every stated kind must appear, and each of its entries must carry the stated factor.
    // Kind 0 stands for kinds 18-33, so then every small entry of the wave is held to that factor.
    for (int i = 0; i < count; ++i) {
        const FactorExpectation& x = items[i];
        bool found = false;
        for (const Entry& e : inWave) {
            bool matches = x.kind == 0 ? isSmall(e.kind) : e.kind == x.kind;
            if (!matches) {
                continue;
            }
            found = true;
            if (e.factor != x.factor) {
                problems.push_back(std::string(which) + " wave: " + describe(e) + " has another factor");
            }
        }
        if (!found) {
            problems.push_back(std::string(which) + " wave lacks kind " + std::to_string(x.kind));
        }
    }
}

} // namespace

// Linear search by level number; nullptr when no summary covers the level.
const LevelSummary* LevelValidator::summaryFor(int levelNumber)
{
    for (int i = 0; i < kLevelSummaryCount; ++i) {
        if (kLevelSummaries[i].level == levelNumber) {
            return &kLevelSummaries[i];
        }
    }
    return nullptr;
}

// Summary checks come first, then the rules every list keeps. Every problem is collected and none
// stops the checks.
std::vector<std::string> LevelValidator::checkLevel(int n, const MapLevel& level, const LevelSummary& s)
{
    std::vector<std::string> problems;
    auto fail = [&problems](const std::string& text) { problems.push_back(text); };
    const std::vector<Entry> entries = entriesOf(level);
    const int waves = level.waveCount;
    const int theme = themeOf(n);

    // Summary row.
    int monsters = 0, pathTwo = 0, countMin = 1 << 30, countMax = 0;
    std::set<int> kinds;
    // countMin starts at 1 << 30, so an empty list reports a range of 1073741824 to 0.
    for (const Entry& e : entries) {
        monsters += e.count;
        pathTwo += e.path == 2;
        countMin = std::min(countMin, e.count);
        countMax = std::max(countMax, e.count);
        kinds.insert(e.kind);
    }
    if (static_cast<int>(entries.size()) != s.entries) {
        fail("entries " + std::to_string(entries.size()) + ", summary " + std::to_string(s.entries));
    }
    if (pathTwo != s.pathTwoEntries) {
        fail("path-2 entries " + std::to_string(pathTwo) + ", summary " + std::to_string(s.pathTwoEntries));
    }
    if (monsters != s.monsters) {
        fail("monsters " + std::to_string(monsters) + ", summary " + std::to_string(s.monsters));
    }
    // Kinds compare as sets, so order and repeats in the summary's list do not matter.
    if (kinds != std::set<int>(s.kinds, s.kinds + s.kindCount)) {
        fail("monster kinds differ from the summary");
    }
    if (countMin != s.countMin || countMax != s.countMax) {
        fail("counts " + std::to_string(countMin) + "-" + std::to_string(countMax) + ", summary " +
             std::to_string(s.countMin) + "-" + std::to_string(s.countMax));
    }
    // The first wave is always wave 1 and the last is the level's wave count.
    checkWave(1, s.firstExact, s.first, s.firstCount, entries, "first", problems);
    checkWave(waves, s.lastExact, s.last, s.lastCount, entries, "last", problems);

    // Every kind outside 18-33 counts here. The number of such entries must equal the summary's,
    // and each stated row must match some entry in wave, kind, count and factor; order is not
    // compared.
    if (s.largeCount > 0) {
        std::vector<Entry> large;
        for (const Entry& e : entries) {
            if (!isSmall(e.kind)) {
                large.push_back(e);
            }
        }
        bool same = large.size() == static_cast<size_t>(s.largeCount);
        for (int i = 0; same && i < s.largeCount; ++i) {
            const WaveEntryRow& x = s.large[i];
            same = std::any_of(large.begin(), large.end(), [&x](const Entry& e) {
                return e.wave == x.wave && e.kind == x.kind && e.count == x.count && e.factor == x.factor;
            });
        }
        if (!same) {
            fail("entries of kinds above 34 differ from the summary");
        }
    }
    if (s.largeWaveCount > 0) {
        std::set<int> largeWaves;
        for (const Entry& e : entries) {
            if (!isSmall(e.kind)) {
                largeWaves.insert(e.wave);
            }
        }
        if (largeWaves != std::set<int>(s.largeWaves, s.largeWaves + s.largeWaveCount)) {
            fail("kinds above 34 stand in other waves than stated");
        }
    }
    // A factor is non-whole when it differs from its floor, as 894.77 does.
    if (s.nonWholeFactors >= 0) {
        int nonWhole = 0;
        for (const Entry& e : entries) {
            nonWhole += e.factor != std::floor(e.factor);
        }
        if (nonWhole != s.nonWholeFactors) {
            fail(std::to_string(nonWhole) + " factors are not whole, summary " + std::to_string(s.nonWholeFactors));
        }
    }
    if (s.smallPerWaveCount > 0) {
        // Indexed by wave number, with slot 0 unused. Entries outside waves 1 to waves are skipped
        // here and reported by the order checks below.
        std::vector<int> perWave(static_cast<size_t>(std::max(waves, 0)) + 1, 0);
        for (const Entry& e : entries) {
            if (isSmall(e.kind) && e.wave >= 1 && e.wave <= waves) {
                perWave[static_cast<size_t>(e.wave)] += e.count;
            }
        }
        // Only waves present in both the level and the stated list are compared.
        for (int w = 1; w <= waves && w <= s.smallPerWaveCount; ++w) {
            if (perWave[static_cast<size_t>(w)] != s.smallPerWave[w - 1]) {
                fail("wave " + std::to_string(w) + " sends " + std::to_string(perWave[static_cast<size_t>(w)]) +
                     " monsters of kinds 18-33, summary " + std::to_string(s.smallPerWave[w - 1]));
            }
        }
    }

    // Rules every list keeps.
    std::vector<bool> covered(static_cast<size_t>(std::max(waves, 0)) + 1, false);
    // Highest wave seen so far in list order; an entry below it stands out of order.
    int highest = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        const int position = static_cast<int>(i) + 1;
        if (e.wave < 1 || e.wave > waves) {
            fail("entry " + std::to_string(position) + " lies outside waves 1-" + std::to_string(waves));
        } else {
            covered[static_cast<size_t>(e.wave)] = true;
        }
        // A known stray position is exempt from the order rule. The next check demands that it
        // really does stand below an earlier, higher wave.
        if (e.wave < highest && !isKnownStray(n, position)) {
            fail("entry " + std::to_string(position) + " stands out of wave order");
        }
        if (isKnownStray(n, position) && e.wave >= highest) {
            fail("entry " + std::to_string(position) + " should stand after a later wave");
        }
        highest = std::max(highest, e.wave);
        if (e.path != 1 && e.path != 2) {
            fail("entry " + std::to_string(position) + " has path " + std::to_string(e.path));
        }
        if (e.count < 1) {
            fail("entry " + std::to_string(position) + " has no monsters");
        }
        // Known kinds are 18 to 46, except 34 and the even kinds 22 to 30: 23 is known, 24 is not.
        bool kindKnown = (e.kind >= 18 && e.kind <= 46) && e.kind != 34 &&
                         !(e.kind >= 22 && e.kind <= 30 && e.kind % 2 == 0);
        if (!kindKnown) {
            fail("entry " + std::to_string(position) + " names kind " + std::to_string(e.kind));
        }
        if (e.kind >= 21 && e.kind <= 29 && theme != 4) {
            fail("kinds 21-29 belong to theme 4");
        }
        if (e.kind == 29 && n != 65) {
            fail("kind 29 stands only in level 65");
        }
        if (e.kind >= 42 && e.kind <= 46 && e.count != 1) {
            fail("kinds 42-46 come one at a time");
        }
        if (e.kind == 35 && e.count != 1 && e.count != 3) {
            fail("kind 35 comes with count 1 or 3");
        }
        // The leader comes in the last wave; two levels also send it earlier.
        bool leaderEarly = (n == 63 && (e.wave == 7 || e.wave == 15)) || (n == 64 && e.wave == 18);
        if (e.kind == 35 && e.wave != waves && !leaderEarly) {
            fail("kind 35 stands before the last wave");
        }
        // Kinds 42-45 need both a timed level and the last wave.
        if (e.kind >= 42 && e.kind <= 45 && (!level.isTimed() || e.wave != waves)) {
            fail("kinds 42-45 stand only in the last wave of a timed level");
        }
        if (e.kind == 46 && n != 15 && n != 30 && n != 50 && n != 65) {
            fail("the boss stands only in the last level of a theme");
        }
        // Bounds for the whole table by group: 18-33, 35-41, 42-45. The last branch takes kind 46
        // and anything above it.
        bool factorInRange = isSmall(e.kind)     ? e.factor >= 1.0f && e.factor <= 10000.0f
                             : e.kind <= 41      ? e.factor >= 0.3f && e.factor <= 200.0f
                             : e.kind <= 45      ? e.factor >= 50.0f && e.factor <= 470.0f
                                                 : e.factor >= 80.0f && e.factor <= 200.0f;
        if (!factorInRange) {
            fail("entry " + std::to_string(position) + " factor " + std::to_string(e.factor) + " out of range");
        }
        // Theme ranges apply on top of the group bounds, so an entry must pass both.
        if (!inThemeRange(theme, n, e)) {
            fail("entry " + std::to_string(position) + " leaves the factors or counts of theme " +
                 std::to_string(theme));
        }
    }
    // Every wave from 1 to the wave count needs at least one entry.
    for (int w = 1; w <= waves; ++w) {
        if (!covered[static_cast<size_t>(w)]) {
            fail("wave " + std::to_string(w) + " has no entry");
        }
    }
    // With no entries highest stays 0, so this fails for any positive wave count.
    if (highest != waves) {
        fail("highest wave differs from the wave count");
    }
    // Within a wave, path-1 entries come before path-2 ones, checked on neighbouring entries.
    // Level 22 is exempt, and lists with no path-2 entry skip the check.
    if (pathTwo > 0 && n != 22) {
        for (size_t i = 1; i < entries.size(); ++i) {
            if (entries[i].wave == entries[i - 1].wave && entries[i].path == 1 && entries[i - 1].path == 2) {
                fail("wave " + std::to_string(entries[i].wave) + " lists path 2 before path 1");
            }
        }
    }
    // Levels whose kinds above 34 come only in waves 10, 15, 20, 25 and 30, or
    // only in waves that are a multiple of 5.
    static const std::set<int> fromTen = {16, 17, 19, 20, 22, 25, 27};
    static const std::set<int> multiplesOfFive = {32, 34, 35, 37, 39, 41, 44, 45, 47};
    if (fromTen.count(n) > 0 || multiplesOfFive.count(n) > 0) {
        for (const Entry& e : entries) {
            // fromTen levels allow kinds above 34 only in waves 10, 15, 20 and so on;
            // multiplesOfFive levels allow wave 5 as well. The stray exemption gets the entry's
            // 1-based position from its address in the vector.
            bool allowed = e.wave % 5 == 0 && (multiplesOfFive.count(n) > 0 || e.wave >= 10);
            if (!isSmall(e.kind) && !allowed && !isKnownStray(n, static_cast<int>(&e - &entries[0]) + 1)) {
                fail("kind " + std::to_string(e.kind) + " above 34 stands in wave " + std::to_string(e.wave));
            }
        }
    }
    // In theme 3 the last wave needs at least one kind outside 18-33.
    if (theme == 3) {
        bool largeAtTheEnd = std::any_of(entries.begin(), entries.end(),
                                         [waves](const Entry& e) { return e.wave == waves && !isSmall(e.kind); });
        if (!largeAtTheEnd) {
            fail("the last wave holds no kind above 34");
        }
    }
    // Kinds 18-20 of one wave and path share one factor, in these levels and
    // outside the stated waves.
    static const std::map<int, std::set<std::pair<int, int>>> sharing = {
        {17, {}}, {19, {}}, {20, {}}, {22, {}}, {24, {}}, {29, {}}, {30, {}},
        {31, {}}, {32, {}}, {33, {}}, {34, {}}, {35, {}}, {36, {}}, {37, {{4, 1}, {24, 1}}},
        {38, {{15, 2}}}, {39, {{20, 1}}}, {40, {}}, {41, {{17, 1}}}, {42, {}}, {43, {}},
        {44, {{2, 1}, {3, 1}}}, {45, {}}, {46, {{3, 1}, {3, 2}}}, {47, {}}, {48, {{1, 1}}}, {49, {}}, {50, {}},
    };
    // In the listed levels, kinds 18-20 of each (wave, path) must share the factor of the first
    // such entry. The pairs in a level's set are exempt; level 46, for example, skips wave 3 on
    // both paths.
    auto shares = sharing.find(n);
    if (shares != sharing.end()) {
        std::map<std::pair<int, int>, float> factorOf;
        for (const Entry& e : entries) {
            std::pair<int, int> key(e.wave, e.path);
            if (e.kind < 18 || e.kind > 20 || shares->second.count(key) > 0) {
                continue;
            }
            // emplace keeps the first factor seen; a later entry with another factor is a problem.
            auto found = factorOf.emplace(key, e.factor);
            if (!found.second && found.first->second != e.factor) {
                fail("kinds 18-20 of wave " + std::to_string(e.wave) + " do not share one factor");
            }
        }
    }
    // Counted as entries, not monsters: one entry of count 2 still passes.
    if (level.isTimed()) {
        int closing = 0;
        for (const Entry& e : entries) {
            closing += e.kind >= 42 && e.kind <= 45;
        }
        if (closing != 1) {
            fail("a timed level ends with exactly one monster of kinds 42-45");
        }
    }
    // A gate level needs one path and at least waves + 1 entries, so the entry after the last wave
    // exists.
    if (level.isGate()) {
        if (pathTwo > 0) {
            fail("a gate level has one path");
        }
        if (static_cast<int>(entries.size()) <= waves) {
            fail("a gate level needs an entry at position wave count + 1");
        }
    }
    return problems;
}

// Checks relations: mirrored paths, lists repeated from other levels, the base factor pattern, and
// finally the stated details of LevelDetails.
std::vector<std::string> LevelValidator::checkRelations(int n, const MapLevel& level, const MapConfig& config)
{
    std::vector<std::string> problems;
    const std::vector<Entry> entries = entriesOf(level);

    // Two-path levels whose path 2 repeats path 1 except in the stated waves.
    const std::map<int, std::set<int>> mirrors = {
        {26, {1, 3, 10, 11, 16, 17}},
        {53, {5, 6, 10, 12, 14, 15, 16, 18}},
        {57, {5, 6, 7, 10, 12, 14, 15, 16, 18, 20}},
        {63, {8, 13, 14, 16}},
    };
    // For the listed levels, the waves where path 2 differs from path 1 must be exactly the stated
    // ones.
    auto mirror = mirrors.find(n);
    if (mirror != mirrors.end()) {
        std::set<int> differing;
        for (int w = 1; w <= level.waveCount; ++w) {
            // Indexed by path, with slot 0 unused. Each holds the wave's (kind, count, factor) in
            // list order, so the same entries in another order count as differing.
            std::vector<std::tuple<int, int, float>> paths[3];
            for (const Entry& e : entries) {
                if (e.wave == w && (e.path == 1 || e.path == 2)) {
                    paths[e.path].emplace_back(e.kind, e.count, e.factor);
                }
            }
            // A wave missing one path is reported, and also counts as differing unless both paths
            // are empty.
            if (paths[1].empty() || paths[2].empty()) {
                problems.push_back("wave " + std::to_string(w) + " lacks a path");
            }
            if (paths[1] != paths[2]) {
                differing.insert(w);
            }
        }
        if (differing != mirror->second) {
            problems.push_back("path 2 differs from path 1 in other waves than stated");
        }
    }

    // Entries repeated, in kind and count, from another level.
    auto sameKindsAndCounts = [](const std::vector<Entry>& a, const std::vector<Entry>& b) {
        // Lists match position by position in wave, kind and count; path and factor are ignored.
        if (a.size() != b.size()) {
            return false;
        }
        for (size_t i = 0; i < a.size(); ++i) {
            if (a[i].wave != b[i].wave || a[i].kind != b[i].kind || a[i].count != b[i].count) {
                return false;
            }
        }
        return true;
    };
    const MapLevel* other = nullptr;
    // Level 15 must equal level 4's kinds and counts, rebuilt as below.
    if (n == 15 && (other = config.level(4)) != nullptr) {
        // Level 4 plus the boss as third entry and a changed wave 9.
        std::vector<Entry> expected = entriesOf(*other);
        // The factors here are 0 because only wave, kind and count are compared.
        std::vector<Entry> wave9 = {{9, 1, 18, 6, 0.0f}, {9, 1, 19, 4, 0.0f}};
        std::vector<Entry> rebuilt;
        for (const Entry& e : expected) {
            // Level 4's wave-9 entries are replaced by the two stated ones, placed where its first
            // wave-9 entry stood.
            if (e.wave != 9) {
                rebuilt.push_back(e);
            } else if (!wave9.empty()) {
                rebuilt.insert(rebuilt.end(), wave9.begin(), wave9.end());
                wave9.clear();
            }
        }
        // The boss goes in as third entry, in wave 1; a rebuilt list of fewer than two entries
        // gets it at the end.
        rebuilt.insert(rebuilt.begin() + std::min<size_t>(2, rebuilt.size()), Entry{1, 1, 46, 1, 0.0f});
        if (!sameKindsAndCounts(entries, rebuilt)) {
            problems.push_back("does not repeat level 4's kinds and counts");
        }
    }
    if (n == 58 && (other = config.level(51)) != nullptr) {
        // Takes the first twelve entries of each level, or fewer when a list is shorter.
        std::vector<Entry> head(entries.begin(), entries.begin() + std::min<size_t>(12, entries.size()));
        std::vector<Entry> otherEntries = entriesOf(*other);
        std::vector<Entry> otherHead(otherEntries.begin(),
                                     otherEntries.begin() + std::min<size_t>(12, otherEntries.size()));
        if (!sameKindsAndCounts(head, otherHead)) {
            problems.push_back("first twelve entries differ from level 51's");
        }
    }

    if (n == 57 && (other = config.level(53)) != nullptr) {
        // Level 53's kinds and counts in these waves of path 1, at lower factors.
        const std::set<int> waves = {5, 6, 8, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
        // Picks path-1 entries of the listed waves, plus the kind-35 entry of wave 20.
        auto pick = [&waves](const std::vector<Entry>& list) {
            std::vector<Entry> out;
            for (const Entry& e : list) {
                if (e.path == 1 && (waves.count(e.wave) > 0 || (e.wave == 20 && e.kind == 35))) {
                    out.push_back(e);
                }
            }
            return out;
        };
        std::vector<Entry> mine = pick(entries);
        std::vector<Entry> theirs = pick(entriesOf(*other));
        bool lower = sameKindsAndCounts(mine, theirs);
        // Each picked factor must be strictly below the factor at the same position in level 53.
        for (size_t i = 0; lower && i < mine.size(); ++i) {
            lower = mine[i].factor < theirs[i].factor;
        }
        if (!lower) {
            problems.push_back("does not repeat level 53's waves at lower factors");
        }
    }

    // One base factor per wave: kinds 18-20 at the base, 31 at 1.2 and 32-33
    // at 0.7 times it, each to within 0.01.
    const std::map<int, std::set<int>> patternExceptions = {{4, {}}, {6, {}}, {7, {2}}, {10, {3}}};
    // Levels 4, 6, 7 and 10 must follow the pattern in every wave but the listed ones. Level 49
    // must follow it only in the listed waves. Other levels are not held to it.
    auto pattern = patternExceptions.find(n);
    std::set<int> patternWaves;
    if (pattern != patternExceptions.end()) {
        for (int w = 1; w <= level.waveCount; ++w) {
            if (pattern->second.count(w) == 0) {
                patternWaves.insert(w);
            }
        }
    } else if (n == 49) {
        patternWaves = {6, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    }
    // The wave's base: its first entry of kinds 18-20, else what its first
    // small entry implies; 0 for a wave without small entries.
    auto scaleOf = [](int kind) { return kind == 31 ? 1.2 : (kind == 32 || kind == 33) ? 0.7 : 1.0; };
    // For example, a wave whose only small entry is kind 32 at factor 7 gets base 10. Once the
    // base is nonzero, later small entries no longer change it.
    auto baseOf = [&entries, &scaleOf](int w) {
        double base = 0.0;
        for (const Entry& e : entries) {
            if (e.wave == w && e.kind >= 18 && e.kind <= 20) {
                base = e.factor;
                break;
            }
        }
        for (const Entry& e : entries) {
            if (e.wave == w && isSmall(e.kind) && base == 0.0) {
                base = e.factor / scaleOf(e.kind);
            }
        }
        return base;
    };
    auto followsPattern = [&entries, &scaleOf, &baseOf](int w) {
        const double base = baseOf(w);
        return std::all_of(entries.begin(), entries.end(), [&](const Entry& e) {
            // The tolerance is 0.01, plus 1e-4 for float rounding. With base 100, kind 31 must lie
            // within 0.0101 of 120 and kind 32 within 0.0101 of 70. Entries of other waves and
            // kinds outside 18-33 always pass.
            return e.wave != w || !isSmall(e.kind) || std::abs(e.factor - base * scaleOf(e.kind)) <= 0.01 + 1e-4;
        });
    };
    for (int w : patternWaves) {
        if (!followsPattern(w)) {
            problems.push_back("wave " + std::to_string(w) + " leaves the base factor pattern");
        }
    }
    // The excepted waves must leave the pattern, so following it there is also a problem.
    if (pattern != patternExceptions.end()) {
        for (int w : pattern->second) {
            if (followsPattern(w)) {
                problems.push_back("wave " + std::to_string(w) + " should leave the base factor pattern");
            }
        }
    }
    // Theme-1 levels are levels 1 to 15.
    if (themeOf(n) == 1) {
        // The other levels of the theme follow the pattern in part of their
        // waves only; no kind above 34 stands at its wave's base.
        int following = 0;
        int withBase = 0;
        for (int w = 1; w <= level.waveCount; ++w) {
            const double base = baseOf(w);
            // Waves without small entries have no base and count in neither total.
            if (base == 0.0) {
                continue;
            }
            ++withBase;
            following += followsPattern(w) ? 1 : 0;
            for (const Entry& e : entries) {
                if (e.wave == w && e.kind > 34 && std::abs(e.factor - base) <= 0.01 + 1e-4) {
                    problems.push_back("wave " + std::to_string(w) + ": kind " + std::to_string(e.kind) +
                                       " stands at the base factor");
                }
            }
        }
        // Only theme-1 levels outside the exception table must mix: following in 3 of 3 waves with
        // a base fails, and so does following in 0 of 3.
        if (pattern == patternExceptions.end() && (following == 0 || following == withBase)) {
            problems.push_back(std::string("follows the base factor pattern in ") +
                               (following == 0 ? "none" : "all") + " of its waves");
        }
    }
    // checkStatedDetails works on WaveEntryRow, so the entries are converted field by field.
    std::vector<WaveEntryRow> rows;
    for (const Entry& e : entries) {
        rows.push_back({e.wave, e.path, e.kind, e.count, e.factor});
    }
    for (const std::string& problem : checkStatedDetails(n, rows)) {
        problems.push_back(problem);
    }
    return problems;
}

// Level numbers run from 1 to levelCount. Per-level problems and totals come first; StatedCheck
// and the table-wide checks are added afterwards.
LevelValidator::Report LevelValidator::checkTable(const MapConfig& config)
{
    Report report;
    Totals& t = report.totals;
    std::map<int, int> bossLevels;
    for (int n = 1; n <= config.levelCount(); ++n) {
        const MapLevel* level = config.level(n);
        const LevelSummary* summary = summaryFor(n);
        // Taking the reference creates the level's slot, so every level number appears in the
        // report, clean ones with an empty list.
        std::vector<std::string>& problems = report.problems[n];
        // A level with no summary gets no other check and adds nothing to the totals.
        if (summary == nullptr) {
            problems.push_back("no summary");
            continue;
        }
        // Assignment replaces the empty list. The level pointer is dereferenced, so every number
        // up to levelCount must have a level.
        problems = checkLevel(n, *level, *summary);
        for (const std::string& problem : checkRelations(n, *level, config)) {
            problems.push_back(problem);
        }
        const std::vector<Entry> entries = entriesOf(*level);
        const int theme = themeOf(n);
        t.waves += level->waveCount;
        std::map<int, int> perWave;
        for (const Entry& e : entries) {
            ++t.entries;
            t.monsters += e.count;
            t.pathTwoEntries += e.path == 2;
            t.entriesPerTheme[theme] += 1;
            t.monstersPerTheme[theme] += e.count;
            t.entriesPerKind[e.kind] += 1;
            t.entriesPerCount[e.count] += 1;
            // Whole factors are those equal to their floor.
            t.wholeFactors += e.factor == std::floor(e.factor);
            perWave[e.wave] += 1;
            if (e.kind == 46) {
                bossLevels[n] += 1;
            }
        }
        // Counts waves by their number of entries: a wave of 3 entries adds 1 under key 3.
        for (const auto& wave : perWave) {
            t.wavesPerEntryCount[wave.second] += 1;
        }
    }
    // StatedCheck's problems are appended after each level's own, creating a slot for any level
    // number not yet present.
    for (const auto& [n, found] : StatedCheck::check(config)) {
        std::vector<std::string>& problems = report.problems[n];
        problems.insert(problems.end(), found.begin(), found.end());
    }
    // The boss once per theme, in the theme's last level, at a fixed place.
    const struct {
        int level, wave;
        float factor;
    } bosses[] = {{15, 1, 100.0f}, {30, 11, 80.0f}, {50, 7, 200.0f}, {65, 3, 80.0f}};
    std::vector<std::string>& tableProblems = report.problems[0];
    // A theme's boss needs a kind-46 entry at the stated wave and factor, and exactly one kind-46
    // entry in its level; level 30, for example, needs one in wave 11 at factor 80. A missing
    // level is reported the same way.
    for (const auto& boss : bosses) {
        const MapLevel* level = config.level(boss.level);
        bool found = false;
        if (level != nullptr) {
            for (const Entry& e : entriesOf(*level)) {
                found = found || (e.kind == 46 && e.wave == boss.wave && e.factor == boss.factor);
            }
        }
        if (!found || bossLevels[boss.level] != 1) {
            tableProblems.push_back("level " + std::to_string(boss.level) + " lacks its boss");
        }
    }
    // The gate cycle bonus reads the entry at list position wave count + 1.
    const int gates[][2] = {{29, 18}, {45, 20}, {49, 33}, {55, 20}, {60, 32}};
    for (const auto& gate : gates) {
        const MapLevel* level = config.level(gate[0]);
        // Missing gate levels are skipped without a problem.
        if (level == nullptr) {
            continue;
        }
        // Index waveCount is 1-based position waveCount + 1. For example, level 29's entry there
        // must have kind 18, and a list no longer than its wave count fails.
        uint32_t position = static_cast<uint32_t>(level->waveCount);
        if (position >= level->waveEntries->count() ||
            static_cast<MonsterList*>(level->waveEntries->objectAtIndex(position))->kind != gate[1]) {
            report.problems[gate[0]].push_back("entry wave count + 1 should have kind " + std::to_string(gate[1]));
        }
    }
    return report;
}

// A level is clean when it has no slot or an empty list.
bool LevelValidator::Report::clean(int level) const
{
    auto it = problems.find(level);
    return it == problems.end() || it->second.empty();
}

// The report is clean only when every slot, the table's included, is empty.
bool LevelValidator::Report::clean() const
{
    for (const auto& level : problems) {
        if (!level.second.empty()) {
            return false;
        }
    }
    return true;
}

std::string LevelValidator::Report::text() const
{
    std::ostringstream out;
    for (const auto& [level, list] : problems) {
        for (const std::string& problem : list) {
            // Key 0 prints as "table" and every other key as its level number.
            out << (level == 0 ? std::string("table") : "level " + std::to_string(level)) << ": " << problem << "\n";
        }
    }
    out << "entries " << totals.entries << " (path 2: " << totals.pathTwoEntries << "), monsters " << totals.monsters
        << ", waves " << totals.waves << ", whole factors " << totals.wholeFactors << "\n";
    // Themes 1 to 4 print in order, whether or not they have entries.
    for (int theme = 1; theme <= 4; ++theme) {
        out << "theme " << theme << ": " << totals.entriesPerTheme[theme] << " entries, "
            << totals.monstersPerTheme[theme] << " monsters\n";
    }
    out << "entries per kind:";
    for (const auto& [kind, count] : totals.entriesPerKind) {
        out << " " << kind << ":" << count;
    }
    out << "\nentries per count:";
    for (const auto& [count, entries] : totals.entriesPerCount) {
        out << " " << count << ":" << entries;
    }
    out << "\nwaves per number of entries:";
    for (const auto& [size, waves] : totals.wavesPerEntryCount) {
        out << " " << size << ":" << waves;
    }
    out << "\n";
    return out.str();
}
