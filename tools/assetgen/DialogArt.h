#pragma once

#include <vector>

struct SheetLayout;

// The life-star dialogs (into "LevelSel02-hd"), the lucky wheel
// ("Roulette-hd"), the stones-for-props dialog ("StoneToProp-hd"), and the
// gem counters and battle mission panel (into "Common01-hd"). Runs after the
// sheets it adds frames to.
class DialogArt {
public:
    static void addSheets(std::vector<SheetLayout>& sheets);
};
