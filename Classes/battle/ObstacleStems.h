#pragma once

#include <string>
#include <vector>

// The obstacle name stems of a map's "prop" property and the obstacle kind
// each stem stands for.
class ObstacleStems {
public:
    // Parts before a comma count when not empty; the part after the last
    // comma always counts, so "" gives one empty stem.
    static std::vector<std::string> split(const char* prop);
    // "SC" 8, "BC" 9, "DB" 10 (the gate), then S 5, L 6, B 7, else 5.
    static int kindOf(const std::string& stem);
};
