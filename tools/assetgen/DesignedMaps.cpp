#include "DesignedMaps.h"

#include "LevelTable.h"

namespace {

using Tile = MapPlan::Tile;

// What a destroyed obstacle leaves: 0 a build site, n > 0 a tower of kind
// 48 + n on each of its tiles.
constexpr int kLeavesSites = 0;
constexpr int kLeavesPlanes = 59 - 48;

MapPlan::Obstacle chest(const char* stem, int number, Tile at, int leaves)
{
    MapPlan::Obstacle obstacle;
    obstacle.stem = stem;
    obstacle.number = number;
    obstacle.at = at;
    obstacle.columns = obstacle.rows = obstacle.stem == "BC1" ? 2 : 1;
    obstacle.type = leaves;
    return obstacle;
}

// Level 38's last wave sends fast flyers down path 2. Path 2 enters at the
// bottom right and winds through the right half, 25 tiles to path 1's 19, so
// the row between two of its stretches and the column between the two paths
// hold sites that reach two or three stretches. The four big chests the
// mission names stand on the best ground inside the bends: the two inside
// path 1's bend leave four sites each, the two beside path 2 four planes
// each, the towers its flyers call for. Eight small chests stand where a
// site would reach only one stretch. The paths end as the generated pairs do:
// path 1's sign beside the Parvel, the tile under it free.
MapPlan level38(const LevelNeeds& needs)
{
    MapPlan plan;
    plan.level = needs.level;
    plan.theme = needs.theme;
    plan.path = {{0, 1}, {5, 1}, {5, 3}, {1, 3}, {1, 6}, {6, 6}, {7, 6}};
    plan.path2 = {{12, 7}, {12, 1}, {7, 1}, {7, 3}, {11, 3}, {11, 5}, {8, 5}, {8, 6}, {6, 6}, {6, 7}};
    plan.obstacles = {chest("BC1", 1, {2, 4}, kLeavesSites), chest("BC1", 2, {4, 4}, kLeavesSites),
                      chest("BC1", 3, {6, 4}, kLeavesPlanes), chest("BC1", 4, {10, 6}, kLeavesPlanes)};
    int number = 0;
    for (Tile at : {Tile{0, 3}, Tile{0, 5}, Tile{0, 7}, Tile{2, 7}, Tile{4, 7}, Tile{9, 7}, Tile{7, 7}, Tile{8, 7}})
        plan.obstacles.push_back(chest("SC1", ++number, at, kLeavesSites));
    plan.sites = {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {6, 1}, {6, 2}, {6, 3}, {8, 2}, {9, 2}, {10, 2},
                  {11, 2}, {8, 4}, {9, 4}, {10, 4}, {9, 6}, {0, 4}, {0, 6}, {1, 7}, {3, 7}, {5, 7}};
    return plan;
}

} // namespace

bool DesignedMaps::find(const LevelNeeds& needs, MapPlan& plan)
{
    // The layout holds only while the level keeps the shape it was drawn for.
    if (needs.level != 38 || !needs.twoPaths || needs.looping || needs.gate || needs.randomTower)
        return false;
    plan = level38(needs);
    return true;
}
