#pragma once

#include <string>

struct MapPlan;

// The TMX text of a map plan: map properties and the object group "PATH";
// no tile layers or tile sets (the battle never draws the map's tiles).
class TmxWriter {
public:
    static std::string write(const MapPlan& plan);
};
