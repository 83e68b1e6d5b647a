#pragma once

#include <vector>

struct SheetLayout;

// "Themes/Items/Common01-hd", the sheet kept loaded from start-up: the frames
// the battle shares with other screens. Screens of later work add theirs here.
class CommonArt {
public:
    static void addSheets(std::vector<SheetLayout>& sheets);
};
