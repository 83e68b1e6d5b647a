/*
 * Joins the generated level rows of the four themes into one list. count sums the theme counts. at
 * walks the themes in order and subtracts each count until the index falls inside one theme.
 */
#include "levels/LevelRows.h"

extern const LevelRow kTheme1Levels[];
extern const LevelRow kTheme2Levels[];
extern const LevelRow kTheme3Levels[];
extern const LevelRow kTheme4Levels[];
extern const int kTheme1LevelCount;
extern const int kTheme2LevelCount;
extern const int kTheme3LevelCount;
extern const int kTheme4LevelCount;

namespace {

struct ThemeRows {
    const LevelRow* rows;
    const int* count;
};

const ThemeRows kThemes[] = {
    {kTheme1Levels, &kTheme1LevelCount},
    {kTheme2Levels, &kTheme2LevelCount},
    {kTheme3Levels, &kTheme3LevelCount},
    {kTheme4Levels, &kTheme4LevelCount},
};

} // namespace

int LevelRows::count()
{
    int total = 0;
    for (const ThemeRows& theme : kThemes) {
        total += *theme.count;
    }
    return total;
}

const LevelRow* LevelRows::at(int index)
{
    if (index < 0) {
        return nullptr;
    }
    // If theme 1 had 30 rows, index 35 skips them and returns row 5 of theme 2. An index at or
    // past the total returns null.
    for (const ThemeRows& theme : kThemes) {
        if (index < *theme.count) {
            return &theme.rows[index];
        }
        index -= *theme.count;
    }
    return nullptr;
}
