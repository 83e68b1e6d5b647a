#pragma once

#include "LevelSummary.h"

#include <map>
#include <string>
#include <vector>

class MapConfig;
class MapLevel;

// Checks the wave lists of the level table against the level summaries, the
// rules of each theme and the rules every list keeps, and adds up the table.
class LevelValidator {
public:
    struct Totals {
        int entries = 0;
        int monsters = 0;
        int pathTwoEntries = 0;
        int waves = 0;
        int wholeFactors = 0;
        int entriesPerTheme[5] = {};
        int monstersPerTheme[5] = {};
        std::map<int, int> entriesPerKind;
        std::map<int, int> entriesPerCount;
        std::map<int, int> wavesPerEntryCount;
    };

    struct Report {
        // Problems by level number; level 0 holds rules over the whole table.
        std::map<int, std::vector<std::string>> problems;
        Totals totals;
        bool clean(int level) const;
        bool clean() const;
        std::string text() const;
    };

    // Problems of one level against its summary and the per-list rules.
    static std::vector<std::string> checkLevel(int levelNumber, const MapLevel& level, const LevelSummary& summary);
    // Problems of the relations that tie a level to a pattern or to another
    // level of the table: mirrored paths, repeated lists, factor patterns.
    static std::vector<std::string> checkRelations(int levelNumber, const MapLevel& level, const MapConfig& config);
    static Report checkTable(const MapConfig& config);
    static const LevelSummary* summaryFor(int levelNumber);
};
