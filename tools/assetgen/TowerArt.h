#pragma once

#include <vector>

struct SheetLayout;

// The tower sheets "Themes/Towers/*-hd": bases, turrets, build icons, shots,
// hit and status effects of every tower kind.
class TowerArt {
public:
    static void addSheets(std::vector<SheetLayout>& sheets);
    // For review only: every tower at every level, base and turret together.
    static SheetLayout overview();
};
