#pragma once

#include <string>
#include <vector>

struct LevelNeeds;

// Checks one battle map file, read by the engine's TMX reader, against what
// its level needs: board and tile size, paths, loops, build sites, obstacles
// and the towers they hide.
class MapChecker {
public:
    // Problems found, each a sentence naming the level; empty when the map is sound.
    static std::vector<std::string> check(const std::string& tmxPath, const LevelNeeds& needs);
};
