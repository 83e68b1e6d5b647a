#pragma once

#include <vector>

struct SheetLayout;

// Monster sheets: "Themes/Theme%d/Monsters-hd" for the four themes and the
// split monsters of "Themes/Items/FTMonsters-hd".
class MonsterArt {
public:
    static void addSheets(std::vector<SheetLayout>& sheets);
    // For review only: the walking frames of every kind of one theme side by side.
    static SheetLayout overview(int theme);
};
