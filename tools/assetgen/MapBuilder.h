#pragma once

#include <string>

class LevelTable;
class AssetJobs;

// The battle maps "Themes/Maps/BG%02d.tmx" and their path sheets.
class MapBuilder {
public:
    // One job per level: its TMX map and its path sheet.
    static void addJobs(const LevelTable& levels, AssetJobs& jobs);
    static bool writePreviews(const LevelTable& levels, const std::string& folder);
};
