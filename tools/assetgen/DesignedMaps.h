#pragma once

#include "MapPlan.h"

struct LevelNeeds;

// Maps laid out by hand, for levels whose waves no generated layout suits.
class DesignedMaps {
public:
    // True, with the map in plan, when the level has a map of its own.
    static bool find(const LevelNeeds& needs, MapPlan& plan);
};
