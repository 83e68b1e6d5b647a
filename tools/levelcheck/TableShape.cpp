/*
 * Measures statistics of the whole level table and sets each one beside a stated value written
 * into the code. The Shape constructor flattens every wave entry of every level into rows once.
 * lines then runs four groups of measurements in a fixed order, and each group appends named lines
 * holding the measured text, the stated text and whether the two strings are equal.
 * measureTableShape builds a Shape for a single call, and formatTableShape renders the lines,
 * marking mismatches and counting matches.
 */
#include "TableShape.h"

#include "base/KSArray.h"
#include "levels/MapConfig.h"
#include "model/MapLevel.h"
#include "model/MonsterList.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>

namespace {

// One wave entry copied out together with its level number, so measurements can filter rows
// without walking the level arrays again.
struct Row {
    int level, wave, path, kind, count;
    float factor;
};

bool isSmall(int kind)
{
    // Kinds 18-33, including 21-30; no split rule applies in this file.
    return kind >= 18 && kind <= 33;
}

bool isPlain(int kind)
{
    return kind >= 18 && kind <= 20;
}

bool isWhole(float f)
{
    // A factor is whole only when it has no fractional part, compared exactly.
    return f == std::floor(f);
}

// Uses default stream formatting with six significant digits, so a stated string must match that
// printed form, such as "0.3" or "2800.46".
std::string number(double value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

std::string range(double lo, double hi)
{
    // Callers start lo at 1e30 and hi at -1e30. If no row matched, lo stays above hi and the
    // result is "none".
    return lo > hi ? std::string("none") : number(lo) + "-" + number(hi);
}

// Takes its values by value so sorting leaves the caller's vector alone. For {1,3,4,10} it
// averages the two middle values to 3.5; an empty input gives 0.
double median(std::vector<double> values)
{
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2.0;
}

class Shape {
public:
    // Rows are stored by ascending level and then in waveEntries order. rowsOf and the level-47
    // scan keep that order.
    explicit Shape(const MapConfig& config) : m_config(config)
    {
        for (int n = 1; n <= config.levelCount(); ++n) {
            kestrel::KSObject* object = nullptr;
            KS_ARRAY_FOREACH(config.level(n)->waveEntries, object)
            {
                auto* e = static_cast<MonsterList*>(object);
                m_rows.push_back({n, e->wave, e->path, e->kind, e->count, e->hpFactor});
            }
        }
    }

    // The call order fixes the output order. m_lines only grows, so a second call would repeat
    // every line; measureTableShape calls this once on a fresh Shape.
    std::vector<ShapeLine> lines()
    {
        kindsAndCounts();
        factorGrowth();
        sharedFactors();
        levelFactors();
        return m_lines;
    }

private:
    void add(const std::string& name, const std::string& actual, const std::string& stated)
    {
        // A line matches only when the measured and stated texts are equal as strings.
        m_lines.push_back({name, actual, stated, actual == stated});
    }
    void add(const std::string& name, long actual, long stated)
    {
        add(name, std::to_string(actual), std::to_string(stated));
    }

    std::vector<Row> rowsOf(int level) const
    {
        std::vector<Row> out;
        for (const Row& r : m_rows) {
            if (r.level == level) {
                out.push_back(r);
            }
        }
        return out;
    }

    void kindsAndCounts()
    {
        long whole = 0;
        std::map<int, int> perKind, perCount, largeCounts;
        std::map<std::pair<int, int>, int> entriesPerWave;
        float smallCountMax = 0, largeCountMax = 0;
        for (const Row& r : m_rows) {
            whole += isWhole(r.factor);
            perKind[r.kind] += 1;
            perCount[r.count] += 1;
            entriesPerWave[{r.level, r.wave}] += 1;
            if (isSmall(r.kind)) {
                smallCountMax = std::max(smallCountMax, static_cast<float>(r.count));
            } else if (r.kind <= 41) {
                largeCountMax = std::max(largeCountMax, static_cast<float>(r.count));
                largeCounts[r.count] += 1;
            }
        }
        add("whole factors", whole, 1893);
        // Called here so the level and theme lines follow the "whole factors" line in the output.
        levelsAndThemes();
        const std::map<int, int> statedPerKind = {
            {18, 436}, {19, 429}, {20, 424}, {21, 21}, {23, 14}, {25, 8}, {27, 16}, {29, 4},
            {31, 335}, {32, 343}, {33, 283}, {35, 34}, {36, 73}, {37, 55}, {38, 51}, {39, 83},
            {40, 78}, {41, 38}, {42, 4}, {43, 3}, {44, 3}, {45, 1}, {46, 4}};
        for (const auto& [kind, stated] : statedPerKind) {
            add("entries of kind " + std::to_string(kind), perKind[kind], stated);
        }
        const std::pair<int, int> statedPerCount[] = {{5, 981}, {10, 309}, {6, 242}, {4, 238},
                                                      {1, 234}, {2, 209}, {8, 208}};
        for (const auto& [count, stated] : statedPerCount) {
            add("entries of count " + std::to_string(count), perCount[count], stated);
        }
        std::vector<std::pair<int, int>> byFrequency(perCount.begin(), perCount.end());
        // The sort is stable, so counts with equal frequency keep the ascending order they had in
        // the map. Only the top seven are joined.
        std::stable_sort(byFrequency.begin(), byFrequency.end(),
                         [](const auto& a, const auto& b) { return a.second > b.second; });
        std::string order;
        for (size_t i = 0; i < byFrequency.size() && i < 7; ++i) {
            order += (i ? " " : "") + std::to_string(byFrequency[i].first);
        }
        add("counts by frequency", order, "5 10 6 4 1 2 8");
        add("highest count of kinds 18-33", static_cast<long>(smallCountMax), 35);
        add("highest count of kinds 35-41", static_cast<long>(largeCountMax), 30);
        int commonLarge = 0;
        for (const auto& [count, entries] : largeCounts) {
            // Keeps the count with the most entries. The strict comparison keeps the smaller count
            // on a tie, and the result stays 0 when no row qualifies.
            commonLarge = entries > largeCounts[commonLarge] ? count : commonLarge;
        }
        add("commonest count of kinds 35-41", commonLarge, 1);

        std::map<int, int> wavesBySize;
        int biggest = 0;
        // Waves are keyed by level and wave with paths merged, so two entries on path 1 and one on
        // path 2 make a wave of 3.
        for (const auto& wave : entriesPerWave) {
            wavesBySize[wave.second] += 1;
            biggest = std::max(biggest, wave.second);
        }
        add("waves of 1 entry", wavesBySize[1], 115);
        add("waves of 2 entries", wavesBySize[2], 733);
        add("waves of 3 entries", wavesBySize[3], 245);
        add("most entries in a wave", biggest, 10);

        // Gives the lowest and highest factor over an inclusive kind range, printed as "lo-hi", or
        // "none" when no row has such a kind.
        auto span = [this](int lo, int hi) {
            double a = 1e30, b = -1e30;
            for (const Row& r : m_rows) {
                if (r.kind >= lo && r.kind <= hi) {
                    a = std::min<double>(a, r.factor);
                    b = std::max<double>(b, r.factor);
                }
            }
            return range(a, b);
        };
        add("factors of kinds 18-33", span(18, 33), "1-10000");
        add("factors of kinds 21-29", span(21, 29), "20-3800");
        add("factors of kinds 35-41", span(35, 41), "0.3-200");
        add("factors of kinds 42-45", span(42, 45), "50-470");
        add("factors of kind 46", span(46, 46), "80-200");
    }

    void levelsAndThemes()
    {
        std::map<int, int> perLevel;
        std::map<int, std::set<int>> kindsPerTheme;
        long pathForm = 0;
        std::set<int> twoPath;
        for (const Row& r : m_rows) {
            perLevel[r.level] += 1;
            // The same theme split as elsewhere: levels 1-15, 16-30, 31-50, then the rest.
            kindsPerTheme[r.level <= 15 ? 1 : r.level <= 30 ? 2 : r.level <= 50 ? 3 : 4].insert(r.kind);
            if (r.path == 2) {
                twoPath.insert(r.level);
            }
        }
        for (const Row& r : m_rows) {
            // Every entry of a level that has any path-2 entry is counted, so a level with 12
            // entries and one of them on path 2 adds 12.
            pathForm += twoPath.count(r.level);
        }
        add("entries made with the path form", pathForm, 498);
        // On ties both searches return the first element, so the lowest level number is named.
        auto fewest = std::min_element(perLevel.begin(), perLevel.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
        auto most = std::max_element(perLevel.begin(), perLevel.end(),
                                     [](const auto& a, const auto& b) { return a.second < b.second; });
        add("entries per level", std::to_string(fewest->second) + " (level " + std::to_string(fewest->first) + ") to " +
                                     std::to_string(most->second) + " (level " + std::to_string(most->first) + ")",
            "3 (level 56) to 78 (level 39)");
        const char* stated[] = {"", "18-20 31-33 35-42 46", "18-20 31-33 35-44 46", "18-20 31-33 35-46",
                                "18-21 23 25 27 29 31-33 35-44 46"};
        for (int theme = 1; theme <= 4; ++theme) {
            add("kinds of theme " + std::to_string(theme), spans(kindsPerTheme[theme]), stated[theme]);
        }
    }

    // Kinds as runs of consecutive numbers ("18-20 31").
    static std::string spans(const std::set<int>& kinds)
    {
        std::string out;
        for (auto it = kinds.begin(); it != kinds.end();) {
            int first = *it, last = *it;
            // Extends a run while the next kind is consecutive, so {18,19,20,31} becomes "18-20
            // 31".
            while (++it != kinds.end() && *it == last + 1) {
                last = *it;
            }
            out += (out.empty() ? "" : " ") + std::to_string(first) + (last > first ? "-" + std::to_string(last) : "");
        }
        return out;
    }

    // Per level: the highest factor of kinds 18-20 in each wave that has them.
    void factorGrowth()
    {
        int levels = 0, steady = 0;
        double firstLo = 1e30, firstHi = -1e30, lastLo = 1e30, lastHi = -1e30;
        for (int n = 1; n <= m_config.levelCount(); ++n) {
            // Timed levels are left out of every growth statistic.
            if (m_config.level(n)->isTimed()) {
                continue;
            }
            std::map<int, float> top;
            for (const Row& r : rowsOf(n)) {
                if (isPlain(r.kind)) {
                    auto it = top.find(r.wave);
                    // Keeps the highest factor of kinds 18-20 for each wave; a map ordered by wave
                    // number holds them.
                    top[r.wave] = it == top.end() ? r.factor : std::max(it->second, r.factor);
                }
            }
            if (top.empty()) {
                continue;
            }
            ++levels;
            // Only levels with such an entry in wave 1 feed the wave-1 range. The last factor
            // comes from the highest-numbered wave that has these kinds.
            if (top.count(1)) {
                firstLo = std::min<double>(firstLo, top[1]);
                firstHi = std::max<double>(firstHi, top[1]);
            }
            lastLo = std::min<double>(lastLo, top.rbegin()->second);
            lastHi = std::max<double>(lastHi, top.rbegin()->second);
            bool falls = false;
            float previous = 0;
            // Walks the waves in ascending order; tops of 5, 8, 8, 12 count as never falling,
            // while 5, 9, 7 falls.
            for (const auto& wave : top) {
                falls = falls || wave.second < previous;
                previous = wave.second;
            }
            steady += !falls;
        }
        add("untimed levels with kinds 18-20", levels, 53);
        add("their wave-1 factor", range(firstLo, firstHi), "1-38");
        add("their last factor", range(lastLo, lastHi), "175-7000");
        add("of them never falling", steady, 38);
    }

    // Kinds 18-20 of one wave and path, and kinds 31-33 against them.
    void sharedFactors()
    {
        // Groups the factors of kinds 18-20 by level, wave and path. The later ratio checks use
        // the first factor of each group as their base.
        std::map<std::tuple<int, int, int>, std::vector<float>> plain;
        for (const Row& r : m_rows) {
            if (isPlain(r.kind)) {
                plain[{r.level, r.wave, r.path}].push_back(r.factor);
            }
        }
        int cases = 0, sharing = 0;
        for (const auto& group : plain) {
            if (group.second.size() < 2) {
                continue;
            }
            ++cases;
            // A group shares a factor when every value equals its first one; groups with one entry
            // are not counted.
            sharing += std::all_of(group.second.begin(), group.second.end(),
                                   [&group](float f) { return f == group.second.front(); });
        }
        add("waves with 2+ entries of kinds 18-20", cases, 376);
        add("of them sharing one factor", sharing, 317);

        // Keys are level, wave and path, and each group is expected to differ. The missing text
        // lists "level/wave" for each key that does not differ, including keys that have no group
        // at all.
        const std::tuple<int, int, int> exceptions[] = {{37, 4, 1},  {37, 24, 1}, {38, 15, 2}, {39, 20, 1}, {41, 17, 1},
                                                        {44, 2, 1},  {44, 3, 1},  {46, 3, 1},  {48, 1, 1}};
        std::string missing;
        int differing = 0;
        for (const auto& key : exceptions) {
            auto it = plain.find(key);
            bool differs = it != plain.end() && std::any_of(it->second.begin(), it->second.end(), [&it](float f) {
                               return f != it->second.front();
                           });
            differing += differs;
            if (!differs) {
                missing += " " + std::to_string(std::get<0>(key)) + "/" + std::to_string(std::get<1>(key));
            }
        }
        add("stated exception waves whose kinds 18-20 differ",
            std::to_string(differing) + (missing.empty() ? "" : " (not:" + missing + ")"), "9");

        std::vector<double> ratios31, ratios32;
        int near31 = 0, near32 = 0;
        for (const Row& r : m_rows) {
            if (r.kind < 31 || r.kind > 33) {
                continue;
            }
            // Kinds 31-33 are compared only where the same wave and path has kinds 18-20.
            auto it = plain.find({r.level, r.wave, r.path});
            if (it == plain.end()) {
                continue;
            }
            float base = it->second.front();
            // Kind 33 shares the 0.7 scale with kind 32. With a base of 10, kind 31 at 12 gives a
            // ratio of 1.2 and counts as near.
            double scale = r.kind == 31 ? 1.2 : 0.7;
            // The extra 1e-4 absorbs float rounding at the 0.01 bound.
            bool near = std::abs(r.factor - base * scale) <= 0.01 + 1e-4;
            (r.kind == 31 ? ratios31 : ratios32).push_back(r.factor / base);
            (r.kind == 31 ? near31 : near32) += near;
        }
        // Medians are rounded to hundredths before printing so they can equal the short stated
        // text.
        add("median ratio of kind 31", number(std::round(median(ratios31) * 100) / 100), "1.2");
        add("median ratio of kinds 32-33", number(std::round(median(ratios32) * 100) / 100), "0.7");
        add("kind 31 within 0.01 of 1.2 times", std::to_string(near31) + " of " + std::to_string(ratios31.size()),
            "53 of 176");
        add("kinds 32-33 within 0.01 of 0.7 times",
            std::to_string(near32) + " of " + std::to_string(ratios32.size()), "61 of 244");
    }

    // Factors with hundredths where single levels state their span.
    void levelFactors()
    {
        // Each stated text has the form "count: lo-hi" and covers only the non-whole factors of
        // that level.
        const struct {
            int level;
            const char* stated;
        } spans[] = {{31, "6: 7.5-850.76"},   {32, "26: 144.99-1004.89"}, {35, "32: 80.51-2000.13"},
                     {37, "14: 250.61-900.24"}, {38, "1: 2800.46-2800.46"}, {47, "31: 10.1-1936.31"},
                     {50, "5: 311.01-444.3"}};
        for (const auto& s : spans) {
            int count = 0;
            double lo = 1e30, hi = -1e30;
            for (const Row& r : rowsOf(s.level)) {
                if (!isWhole(r.factor)) {
                    ++count;
                    lo = std::min<double>(lo, r.factor);
                    hi = std::max<double>(hi, r.factor);
                }
            }
            add("level " + std::to_string(s.level) + " non-whole factors", std::to_string(count) + ": " + range(lo, hi),
                s.stated);
        }

        std::string waves;
        std::set<int> seen;
        const std::vector<Row> level47 = rowsOf(47);
        for (const Row& r : level47) {
            if (r.kind != 32 || seen.count(r.wave)) {
                continue;
            }
            for (const Row& base : level47) {
                // Looks for a kind 18-20 entry on any path of the same wave at 0.6 times. Each
                // wave is listed once, in row order.
                if (base.wave == r.wave && isPlain(base.kind) && std::abs(r.factor - base.factor * 0.6) <= 0.01 + 1e-4) {
                    seen.insert(r.wave);
                    waves += (waves.empty() ? "" : " ") + std::to_string(r.wave);
                    break;
                }
            }
        }
        add("level 47 waves with kind 32 at 0.6 times", waves, "3 9 10 13");

        int whole = 0;
        double lo = 1e30, hi = -1e30;
        for (const Row& r : rowsOf(59)) {
            // Only waves 2-9 and kinds 18-33 of level 59 are measured; the stated text expects no
            // whole factor there.
            if (isSmall(r.kind) && r.wave >= 2 && r.wave <= 9) {
                whole += isWhole(r.factor);
                lo = std::min<double>(lo, r.factor);
                hi = std::max<double>(hi, r.factor);
            }
        }
        add("level 59 waves 2-9, kinds 18-33: whole factors, span",
            std::to_string(whole) + ", " + range(lo, hi), "0, 91.18-5987.85");
    }

    // A reference, so the MapConfig must outlive the Shape.
    const MapConfig& m_config;
    std::vector<Row> m_rows;
    std::vector<ShapeLine> m_lines;
};

} // namespace

std::vector<ShapeLine> measureTableShape(const MapConfig& config)
{
    return Shape(config).lines();
}

std::string formatTableShape(const std::vector<ShapeLine>& lines)
{
    std::ostringstream out;
    int met = 0;
    for (const ShapeLine& line : lines) {
        met += line.matches;
        // A matching line is indented; a mismatch is starred and shows the stated text, as in "*
        // whole factors: 1890 (stated 1893)".
        out << (line.matches ? "  " : "* ") << line.name << ": " << line.actual;
        if (!line.matches) {
            out << " (stated " << line.stated << ")";
        }
        out << "\n";
    }
    out << "shape: " << met << " of " << lines.size() << " statistics as stated\n";
    return out.str();
}
