#pragma once

#include <vector>

struct SheetLayout;

// The battle HUD's frames: the top and bottom bars and their buttons (added
// to "Themes/Items/Items00-hd"), and the boss and gate toolbars.
class HudArt {
public:
    // After the sheet "Items00-hd" is in the list.
    static void addSheets(std::vector<SheetLayout>& sheets);
};
