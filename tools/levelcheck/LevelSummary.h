#pragma once

#include "levels/LevelRows.h"

// What the summaries say about one level's wave list. Generated from the
// level descriptions (tools/levelgen) into LevelSummaries.cpp.
struct FactorExpectation {
    int path;   // 0 in loose lists
    int kind;   // 0: every kind from 18 to 33
    float factor;
};

struct LevelSummary {
    int level;
    int entries;
    int pathTwoEntries;
    int monsters;
    int kinds[20];
    int kindCount;
    int countMin;
    int countMax;
    // Exact: the wave holds exactly these entries, in this order. Loose: each
    // named kind stands in the wave, every entry of it at that factor.
    bool firstExact;
    FactorExpectation first[10];
    int firstCount;
    bool lastExact;
    FactorExpectation last[10];
    int lastCount;
    // Waves that hold kinds above 34 (empty: not stated).
    int largeWaves[10];
    int largeWaveCount;
    // Monsters of kinds 18-33 per wave (empty: not stated).
    int smallPerWave[30];
    int smallPerWaveCount;
    // Entries of kinds above 34, one by one (empty: not stated).
    WaveEntryRow large[8];
    int largeCount;
    // Factors with hundredths (-1: not stated).
    int nonWholeFactors;
    // The list is a machine draft rather than given entry by entry.
    bool drafted;
};

extern const LevelSummary kLevelSummaries[];
extern const int kLevelSummaryCount;
