#pragma once

#include <string>

class LevelTable;
class OutputFolder;

// The battle maps "Themes/Maps/BG%02d.tmx" and their path sheets.
class MapBuilder {
public:
    static bool writeMaps(const LevelTable& levels, OutputFolder& output);
    static bool writePreviews(const LevelTable& levels, const std::string& folder);
};
