/*
 * Reads each level's wave entries against hand-written stated values: the contents of single
 * waves, factor ranges for one level or for a whole theme, and, in one theme, which kinds may
 * stand twice on a path. check sends every level through checkLevel, which runs that level's wave
 * checks, its level-only ranges and the twin check. check then applies the theme-wide ranges
 * across all levels of each theme. Each helper only appends readable problem texts and leaves the
 * level data untouched.
 */
#include "StatedCheck.h"

#include "StatedValues.h"

#include "base/KSArray.h"
#include "levels/MapConfig.h"
#include "model/MapLevel.h"
#include "model/MonsterList.h"

#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

namespace {

// One parsed token of a StatedWave item list; kind 0 matches any kind.
struct Item {
    int kind;
    int count;  // 0: any count
    float factor;
};

std::vector<Item> parseItems(const char* text)
{
    std::vector<Item> items;
    std::istringstream in(text);
    std::string token;
    while (in >> token) {
        Item item{0, 0, 0.0f};
        const size_t colon = token.find(':');
        const size_t times = token.find('x');
        // The kind ends at whichever of 'x' or ':' comes first. For "19x5:2.5" this gives kind 19,
        // count 5 and factor 2.5; for "31:1.2" it gives kind 31 with count 0.
        item.kind = std::stoi(token.substr(0, std::min(colon, times)));
        if (times != std::string::npos && times < colon)
            item.count = std::stoi(token.substr(times + 1, colon - times - 1));
        item.factor = std::stof(token.substr(colon + 1));
        items.push_back(item);
    }
    return items;
}

// Factors compare with exact float equality, so a stated factor must equal the stored value
// exactly.
bool matches(const MonsterList* e, const Item& item)
{
    return (item.kind == 0 || e->kind == item.kind) && (item.count == 0 || e->count == item.count) &&
           e->hpFactor == item.factor;
}

// Builds the place prefix for messages, such as "wave 4 path 2"; the path is left out when the
// statement covers every path.
std::string where(const StatedWave& s, int wave)
{
    std::string text = "wave " + std::to_string(wave);
    if (s.path != 0)
        text += " path " + std::to_string(s.path);
    return text;
}

void checkWave(const StatedWave& s, const MapLevel& level, std::vector<std::string>& problems)
{
    // A stated wave of 0 resolves to the level's last wave before any entry is compared.
    const int wave = s.wave == 0 ? level.waveCount : s.wave;
    // Entries are gathered in waveEntries order, and the 'E' mode and the default mode compare in
    // that order.
    std::vector<const MonsterList*> inWave;
    kestrel::KSObject* object = nullptr;
    KS_ARRAY_FOREACH(level.waveEntries, object)
    {
        auto* e = static_cast<MonsterList*>(object);
        if (e->wave == wave && (s.path == 0 || e->path == s.path))
            inWave.push_back(e);
    }
    const std::vector<Item> items = parseItems(s.items);
    const std::string place = where(s, wave);
    switch (s.mode) {
    // The wave must have as many entries as there are items, and each entry must match the item at
    // the same position.
    case 'E': {
        bool same = inWave.size() == items.size();
        for (size_t i = 0; same && i < items.size(); ++i)
            same = matches(inWave[i], items[i]);
        if (!same)
            problems.push_back(place + " does not hold exactly the stated entries " + std::string(s.items));
        break;
    }
    // Each entry must match some item, and each stated kind must occur at least once. An entry
    // removes its kind from the stated set even when its factor fits no item, so a wrong factor is
    // reported once, as not stated, and not again as a missing kind.
    case 'K': {
        std::set<int> stated;
        for (const Item& item : items)
            stated.insert(item.kind);
        for (const MonsterList* e : inWave) {
            bool fits = false;
            for (const Item& item : items)
                fits = fits || matches(e, item);
            if (!fits)
                problems.push_back(place + ": kind " + std::to_string(e->kind) + " at " + std::to_string(e->hpFactor) +
                                   " is not stated");
            stated.erase(e->kind);
        }
        for (int kind : stated)
            problems.push_back(place + " lacks kind " + std::to_string(kind));
        break;
    }
    // unmet groups the stated kinds by factor: "18:2 19:2 31:3" gives {2: "18/19", 3: "31"}. Any
    // entry of a named kind standing at its factor clears that whole factor. Entries of kinds not
    // named are ignored.
    case 'F': {
        if (inWave.empty())
            problems.push_back(place + " is empty");
        std::map<float, std::string> unmet;
        for (const Item& item : items)
            unmet[item.factor] += (unmet[item.factor].empty() ? "" : "/") + std::to_string(item.kind);
        for (const MonsterList* e : inWave)
            for (const Item& item : items)
                if (e->kind == item.kind && e->hpFactor != item.factor)
                    problems.push_back(place + ": kind " + std::to_string(e->kind) + " is not at the stated factor");
                else if (e->kind == item.kind)
                    unmet.erase(item.factor);
        for (const auto& [factor, kinds] : unmet) {
            std::ostringstream text;
            text << place << " holds no kind " << kinds << " at the stated factor " << factor;
            problems.push_back(text.str());
        }
        break;
    }
    // Only the first item's factor is used, and the kinds of the entries do not matter.
    case 'A':
        if (inWave.empty())
            problems.push_back(place + " is empty");
        for (const MonsterList* e : inWave)
            if (e->hpFactor != items.front().factor)
                problems.push_back(place + ": kind " + std::to_string(e->kind) + " is not at the stated factor");
        break;
    // Covers 'C' and any other mode letter. It greedily matches items as an ordered subsequence of
    // the wave's entries, so extra entries in between are allowed.
    default: {
        // Each stated entry stands in the wave, in the stated order.
        size_t next = 0;
        for (const MonsterList* e : inWave)
            if (next < items.size() && matches(e, items[next]))
                ++next;
        if (next < items.size())
            problems.push_back(place + " lacks the stated entries " + std::string(s.items));
        break;
    }
    }
}

// Range 18-33 counts kind 20 but not kind 23; range 21-29 counts kind 23.
bool inRange(const StatedRange& r, int kind)
{
    const bool split = kind >= 21 && kind <= 30;
    return kind >= r.firstKind && kind <= r.lastKind && (!split || r.firstKind >= 21);
}

// Levels 1-15 form theme 1, 16-30 theme 2, 31-50 theme 3, and every later level theme 4.
int themeOf(int level) { return level <= 15 ? 1 : level <= 30 ? 2 : level <= 50 ? 3 : 4; }

void checkRange(const StatedRange& r, const std::vector<std::pair<int, const MapLevel*>>& levels,
                std::map<int, std::vector<std::string>>& problems)
{
    // If no entry falls in the range, low and high stay at the infinities, so the span comparison
    // below reports a mismatch.
    float low = INFINITY;
    float high = -INFINITY;
    for (const auto& [n, level] : levels) {
        kestrel::KSObject* object = nullptr;
        KS_ARRAY_FOREACH(level->waveEntries, object)
        {
            auto* e = static_cast<MonsterList*>(object);
            if (!inRange(r, e->kind))
                continue;
            low = std::min(low, e->hpFactor);
            high = std::max(high, e->hpFactor);
            // Each entry outside the stated bounds, or with a fractional part where only whole
            // factors are stated, is reported under its own level.
            if (e->hpFactor < r.low || e->hpFactor > r.high || (r.wholeOnly && e->hpFactor != std::floor(e->hpFactor)))
                problems[n].push_back("kind " + std::to_string(e->kind) + " at " + std::to_string(e->hpFactor) +
                                      " lies outside the stated factors");
        }
    }
    if (low != r.low || high != r.high) {
        std::ostringstream text;
        text << "factors of kinds " << r.firstKind << "-" << r.lastKind << " run from " << low << " to " << high
             << ", stated " << r.low << " to " << r.high;
        // A span mismatch is filed under r.level, which is 0 for a theme-wide range; the text then
        // gets a theme prefix.
        problems[r.level].push_back((r.level == 0 ? "theme " + std::to_string(r.theme) + ": " : "") + text.str());
    }
}

void checkTwins(int n, const MapLevel& level, std::vector<std::string>& problems)
{
    std::map<std::tuple<int, int, int>, int> seen;
    kestrel::KSObject* object = nullptr;
    KS_ARRAY_FOREACH(level.waveEntries, object)
    {
        auto* e = static_cast<MonsterList*>(object);
        // Counts entries for each wave, path and kind, so a count above 1 means the kind repeats
        // on that path.
        seen[{e->wave, e->path, e->kind}] += 1;
    }
    for (const auto& [key, times] : seen) {
        const auto [wave, path, kind] = key;
        bool stated = false;
        for (int i = 0; i < kStatedTwinCount; ++i)
            stated = stated || (kStatedTwins[i].level == n && kStatedTwins[i].wave == wave && kStatedTwins[i].kind == kind);
        // Reports both an unstated repeat and a stated twin that occurs only once on a path. Only
        // keys that occur are visited, so a stated twin whose kind is absent from the wave raises
        // nothing.
        if ((times > 1) != stated)
            problems.push_back("wave " + std::to_string(wave) + (stated ? " should hold" : " holds") + " kind " +
                               std::to_string(kind) + " twice on path " + std::to_string(path));
    }
}

} // namespace

std::map<int, std::vector<std::string>> StatedCheck::check(const MapConfig& config)
{
    std::map<int, std::vector<std::string>> problems;
    // Every level gets a key, even one with no problems, so callers can look up any level from 1
    // to levelCount.
    for (int n = 1; n <= config.levelCount(); ++n)
        problems[n] = checkLevel(n, *config.level(n));
    for (int i = 0; i < kStatedRangeCount; ++i) {
        const StatedRange& r = kStatedRanges[i];
        if (r.level != 0)
            continue;
        std::vector<std::pair<int, const MapLevel*>> levels;
        for (int n = 1; n <= config.levelCount(); ++n)
            if (themeOf(n) == r.theme)
                levels.emplace_back(n, config.level(n));
        // Theme-wide ranges run after all levels. They add out-of-bound entries under each level
        // and span mismatches under key 0.
        checkRange(r, levels, problems);
    }
    return problems;
}

std::vector<std::string> StatedCheck::checkLevel(int n, const MapLevel& level)
{
    std::vector<std::string> problems;
    for (int i = 0; i < kStatedWaveCount; ++i)
        if (kStatedWaves[i].level == n)
            checkWave(kStatedWaves[i], level, problems);
    for (int i = 0; i < kStatedRangeCount; ++i) {
        if (kStatedRanges[i].level != n)
            continue;
        std::map<int, std::vector<std::string>> found;
        // Here r.level equals n, so found holds texts only under n. They are appended after the
        // wave problems.
        checkRange(kStatedRanges[i], {{n, &level}}, found);
        for (const auto& [_, texts] : found)
            problems.insert(problems.end(), texts.begin(), texts.end());
    }
    // Only kTwinTheme forbids repeated kinds on a path, so the twin check is skipped in every
    // other theme.
    if (themeOf(n) == kTwinTheme)
        checkTwins(n, level, problems);
    return problems;
}
