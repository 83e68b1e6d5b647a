#include "MapBuilder.h"

bool MapBuilder::writeMaps(const LevelTable&, OutputFolder&) { return true; }
bool MapBuilder::writePreviews(const LevelTable&, const std::string&) { return true; }
