#pragma once

#include <vector>

class LevelTable;
struct SheetLayout;

// The level-selection map: the seven page pictures and the clouds
// ("Themes/LevelSelect/basemap1-hd", "basemap2-hd") and the map batch
// "LevelSel01-hd" with stage points, routes, markers, decorations and theme
// trophies, laid out on the levels' map points.
class LevelMapArt {
public:
    static void addSheets(std::vector<SheetLayout>& sheets, const LevelTable& levels);
};
