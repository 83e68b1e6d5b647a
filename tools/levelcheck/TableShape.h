#pragma once

#include <string>
#include <vector>

class MapConfig;

// Statistics of the whole level table (how kinds, counts and factors are
// distributed), each beside the value the table is meant to reach. They are
// targets to author towards, not rules: a level may rightly miss them.
struct ShapeLine {
    std::string name;
    std::string actual;
    std::string stated;
    bool matches;
};

std::vector<ShapeLine> measureTableShape(const MapConfig& config);
std::string formatTableShape(const std::vector<ShapeLine>& lines);
