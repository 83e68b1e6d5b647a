#pragma once

#include <vector>

struct SheetLayout;

// The battle's panels and popups: the result panels ("Themes/scene/gameover",
// "gameover01"), the tutorial and quit warning ("Items03-hd"), the new tower,
// new prop and mode popups, the pause menu (into "Items02-hd"), the prop bar
// items (into "Items00-hd") and the missions' icons and texts (into
// "Common01-hd"). Runs after the sheets it adds frames to.
class BattleDialogArt {
public:
    static void addSheets(std::vector<SheetLayout>& sheets);
};
