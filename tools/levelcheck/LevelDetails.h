#pragma once

#include "levels/LevelRows.h"

#include <string>
#include <vector>

// Details single summaries state beyond their row: twin entries, counts or
// waves a kind keeps to, factor bounds. Problems found in one level's list.
std::vector<std::string> checkStatedDetails(int level, const std::vector<WaveEntryRow>& entries);
