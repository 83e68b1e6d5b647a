/*
 * Checks one level's wave entries against details the level summaries state beyond their row, held
 * in fixed tables keyed by level number. checkStatedDetails runs each table row whose level
 * matches, then checks written out for levels 27, 28, 29 and 41. It returns one message per
 * problem, so a level with no stated detail gets an empty list. Factors are compared with == as
 * floats, so a table value must equal the stored factor exactly.
 */
#include "LevelDetails.h"

#include <algorithm>
#include <map>
#include <set>

namespace {

// Only the count and factor of first and second are read; the level, wave and kind come from the
// fields above.
struct Twin {
    int level, wave, kind;
    WaveEntryRow first, second;  // wave, path and kind unused
};

// One kind twice in a wave, as two entries in this order.
const Twin kTwins[] = {
    {23, 1, 18, {0, 0, 0, 5, 5.0f}, {0, 0, 0, 5, 5.0f}},
    {35, 24, 33, {0, 0, 0, 5, 1050.07f}, {0, 0, 0, 5, 900.07f}},
    {39, 21, 32, {0, 0, 0, 3, 1250.0f}, {0, 0, 0, 10, 1150.0f}},
    {47, 20, 33, {0, 0, 0, 5, 894.77f}, {0, 0, 0, 5, 894.77f}},
    {50, 1, 18, {0, 0, 0, 1, 10.0f}, {0, 0, 0, 10, 10.0f}},
};

// Kinds that stand only in the stated waves.
const std::map<std::pair<int, int>, std::set<int>> kKindWaves = {
    {{54, 23}, {12, 18, 22}},
    {{54, 25}, {21, 22}},
};

// Two-path levels: the waves with entries on one path only.
struct Layout {
    int level;
    std::set<int> pathOneOnly, pathTwoOnly;
};
// Level 42 lists no one-path waves, so every wave with entries must lie on both paths.
const Layout kLayouts[] = {
    {32, {1, 6}, {2, 7}},
    {38, {1, 2, 3, 4, 5, 16}, {6, 7, 8, 9, 10, 17}},
    {42, {}, {}},
    {46, {1, 2, 3, 4, 5}, {6, 7, 8}},
};

// Kinds 18 to 33 are the small kinds.
bool isSmall(int kind)
{
    return kind >= 18 && kind <= 33;
}

} // namespace

std::vector<std::string> checkStatedDetails(int n, const std::vector<WaveEntryRow>& entries)
{
    std::vector<std::string> problems;
    for (const Twin& t : kTwins) {
        if (t.level != n) {
            continue;
        }
        std::vector<WaveEntryRow> same;
        for (const WaveEntryRow& e : entries) {
            if (e.wave == t.wave && e.kind == t.kind) {
                same.push_back(e);
            }
        }
        bool found = false;
        // Any pair of neighbours among the wave's entries of that kind, in list order, may match.
        // For example, level 39 wave 21 needs a kind-32 entry of count 3 at factor 1250, followed
        // directly among the kind-32 entries by one of count 10 at 1150. Fewer than two such
        // entries is a problem.
        for (size_t i = 0; i + 1 < same.size(); ++i) {
            found = found || (same[i].count == t.first.count && same[i].factor == t.first.factor &&
                              same[i + 1].count == t.second.count && same[i + 1].factor == t.second.factor);
        }
        if (!found) {
            problems.push_back("wave " + std::to_string(t.wave) + " lacks its twin entries of kind " +
                               std::to_string(t.kind));
        }
    }
    for (const auto& [key, waves] : kKindWaves) {
        for (const WaveEntryRow& e : entries) {
            // Each entry of the kind standing outside its listed waves gives its own message; a
            // kind-23 entry of level 54 in wave 5 is one.
            if (key.first == n && e.kind == key.second && waves.count(e.wave) == 0) {
                problems.push_back("kind " + std::to_string(e.kind) + " stands in wave " + std::to_string(e.wave));
            }
        }
    }
    for (const Layout& layout : kLayouts) {
        if (layout.level != n) {
            continue;
        }
        std::map<int, std::set<int>> paths;
        for (const WaveEntryRow& e : entries) {
            paths[e.wave].insert(e.path);
        }
        // Only waves that have entries are checked. Their set of paths must equal the expected
        // one, so a path-1-only wave fails on any path-2 entry.
        for (const auto& [wave, onPaths] : paths) {
            std::set<int> expected = layout.pathOneOnly.count(wave)   ? std::set<int>{1}
                                     : layout.pathTwoOnly.count(wave) ? std::set<int>{2}
                                                                      : std::set<int>{1, 2};
            if (onPaths != expected) {
                problems.push_back("wave " + std::to_string(wave) + " lies on other paths than stated");
            }
        }
    }
    if (n == 27) {
        // Waves 1 to 9 of three entries, wave 10 of four, every one of count 5.
        std::map<int, int> sizes;
        for (const WaveEntryRow& e : entries) {
            // Entries of waves above 10 are ignored here.
            if (e.wave <= 10) {
                sizes[e.wave] += 1;
                if (e.count != 5) {
                    problems.push_back("wave " + std::to_string(e.wave) + " holds a count other than 5");
                }
            }
        }
        for (int w = 1; w <= 10; ++w) {
            // A wave with no entries reads as size 0 and is reported.
            if (sizes[w] != (w == 10 ? 4 : 3)) {
                problems.push_back("wave " + std::to_string(w) + " holds " + std::to_string(sizes[w]) + " entries");
            }
        }
    }
    if (n == 41 && std::count_if(entries.begin(), entries.end(), [](const WaveEntryRow& e) { return e.count == 10; }) != 33) {
        problems.push_back("not 33 entries of count 10");
    }
    if (n == 28 && std::any_of(entries.begin(), entries.end(),
                               [](const WaveEntryRow& e) { return isSmall(e.kind) && e.factor < 2230.0f; })) {
        problems.push_back("kinds 18-33 below factor 2230");
    }
    if (n == 29) {
        // highest starts at 0, so an empty list is reported as well.
        float highest = 0.0f;
        std::map<int, std::set<float>> flyingFactors;
        for (const WaveEntryRow& e : entries) {
            highest = std::max(highest, e.factor);
            if (e.kind == 32 || e.kind == 33) {
                flyingFactors[e.wave].insert(e.factor);
            }
        }
        if (highest != 1000.0f) {
            problems.push_back("highest factor is not 1000");
        }
        for (const auto& [wave, factors] : flyingFactors) {
            // More than one distinct factor among kinds 32 and 33 in a wave is a problem.
            if (factors.size() > 1) {
                problems.push_back("kinds 32 and 33 of wave " + std::to_string(wave) + " do not share one factor");
            }
        }
    }
    return problems;
}
