#pragma once

#include <utility>
#include <vector>

class LevelTable;

// The route drawn on the level-selection map from one stage to the next: a
// straight line, or a smooth bend where the straight line would run under a
// theme trophy. Points are map coordinates (y up), finely sampled.
class MapRoute {
public:
    using Point = std::pair<double, double>;

    // The route from level `from` to level `from + 1`; empty when the table
    // lacks either.
    static std::vector<Point> between(const LevelTable& levels, int from);
};
