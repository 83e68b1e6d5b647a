#pragma once

#include <vector>

struct SheetLayout;

// Obstacle sheets "Themes/Theme%d/Objects-hd": trees, rocks, crates,
// balloons and treasure that fill their map rectangles, and the gate.
class ObstacleArt {
public:
    static void addSheets(std::vector<SheetLayout>& sheets);
};
