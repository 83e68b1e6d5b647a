#pragma once

#include <map>
#include <string>
#include <vector>

class MapConfig;
class MapLevel;

// Reads the level table against the hand-written stated values; problems by
// level number.
class StatedCheck {
public:
    static std::map<int, std::vector<std::string>> check(const MapConfig& config);
    // What one level breaks of the values stated for it alone.
    static std::vector<std::string> checkLevel(int n, const MapLevel& level);
};
