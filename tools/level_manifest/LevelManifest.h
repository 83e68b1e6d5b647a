#pragma once

#include <json/value.h>

#include <string>

class MapConfig;
class MapLevel;

// What the map of each level must carry, derived from the level table for the
// map generator: kind of map, obstacle names the missions list, hidden and
// random towers the missions count on, and gold the missions ask for.
class LevelManifest {
public:
    static Json::Value build(const MapConfig& config);
    static Json::Value describeLevel(int levelNumber, const MapLevel& level);
    // Writes the manifest as JSON text; false when the file cannot be written.
    static bool writeFile(const MapConfig& config, const std::string& path);
    // Tower kind of a definition key ("tstar" gives 51); 0 when unknown.
    static int towerKindOfKey(const std::string& key);
};
