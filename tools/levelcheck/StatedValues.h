#pragma once

// Values the level table states about single waves and factors, written
// down by hand from the table's own wording. The checker reads the level
// data against them independently of the generated summaries.
struct StatedWave {
    int level;
    int wave;  // 0: the level's last wave
    int path;  // 0: every path of the wave
    // 'E': the wave holds exactly these entries, in list order;
    // 'K': it holds exactly these kinds, each entry of a kind at its factor;
    // 'A': every entry at the one factor given (kind 0);
    // 'C': it holds these entries, among others;
    // 'F': every entry of a named kind stands at that kind's factor, and each
    //      factor given is carried by an entry of a kind named with it.
    char mode;
    // "KIND:FACTOR" or "KINDxCOUNT:FACTOR", separated by blanks.
    const char* items;
};

// Entries of a theme (or one level) whose factors span a stated range: the
// lowest and the highest both occur, nothing lies outside.
// Kinds 21-30, those that split, count only in a range that starts at 21.
struct StatedRange {
    int theme;  // 0: the level alone
    int level;  // 0: the whole theme
    int firstKind;
    int lastKind;
    float low;
    float high;
    bool wholeOnly;
};

// Where one kind may stand twice in a wave and path.
struct StatedTwin {
    int level;
    int wave;
    int kind;
};

extern const StatedWave kStatedWaves[];
extern const int kStatedWaveCount;
extern const StatedRange kStatedRanges[];
extern const int kStatedRangeCount;
extern const StatedTwin kStatedTwins[];
extern const int kStatedTwinCount;
// Themes whose waves never repeat a kind on one path but for the twins.
constexpr int kTwinTheme = 3;
