#pragma once

#include <vector>

struct SheetLayout;

// The level-selection screen's other pictures: "LevelSel02-hd" (toolbars,
// life stars, wheel button, avatars, theme-award panel, figures, level
// information), the theme lock "themelocked" and the rating prompt
// "pingfen-hd".
class LevelSelUiArt {
public:
    static void addSheets(std::vector<SheetLayout>& sheets);
};
