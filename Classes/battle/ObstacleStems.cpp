/*
 * Splits a comma-separated obstacle property into stems, then maps each stem to an obstacle kind
 * by the letters it contains.
 */
#include "battle/ObstacleStems.h"

std::vector<std::string> ObstacleStems::split(const char* prop)
{
    std::vector<std::string> stems;
    const std::string text = prop ? prop : "";
    std::string::size_type start = 0;
    for (std::string::size_type comma = text.find(','); comma != std::string::npos; comma = text.find(',', start)) {
        // Empty pieces between commas are skipped, but the final piece is always pushed, so "a,"
        // or an empty property yields an empty last stem.
        if (comma > start)
            stems.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    stems.push_back(text.substr(start));
    return stems;
}

int ObstacleStems::kindOf(const std::string& stem)
{
    const auto has = [&stem](const char* part) { return stem.find(part) != std::string::npos; };
    // Two-letter codes come first because "SC" also contains "S"; unmatched stems fall back to 5.
    if (has("SC"))
        return 8;
    if (has("BC"))
        return 9;
    if (has("DB"))
        return 10;
    if (has("S"))
        return 5;
    if (has("L"))
        return 6;
    if (has("B"))
        return 7;
    return 5;
}
