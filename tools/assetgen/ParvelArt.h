#pragma once

#include <vector>

struct SheetLayout;

// The Parvel, the creature the player defends: its figure sheets
// ("Items01-hd" for the first figure, "Items07-hd" for the third) and the
// battle-map items of "Items00-hd" (its base, hit-point sign and markers).
class ParvelArt {
public:
    static void addSheets(std::vector<SheetLayout>& sheets);
};
