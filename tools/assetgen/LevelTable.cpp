/*
 * Loads the level manifest from JSON into LevelNeeds records. load reads the whole file and hands
 * the text to parse. parse checks the structure, the level and theme ranges and that levels are
 * numbered 1, 2, 3 in order, and fills the optional fields with defaults. Only after every entry
 * is accepted does markIntroducedTowers run, which depends on that order.
 */
#include "LevelTable.h"

#include <json/reader.h>
#include <json/value.h>

#include <fstream>
#include <memory>
#include <set>
#include <sstream>

namespace {

// Kinds a player builds; 63, the random tower, introduces nothing.
constexpr int kFirstTowerKind = 49;
constexpr int kLastTowerKind = 62;

// A missing or non-array value gives an empty list, and non-integer items are dropped without
// error.
std::vector<int> intsOf(const Json::Value& array)
{
    std::vector<int> out;
    if (array.isArray()) {
        for (const Json::Value& item : array) {
            if (item.isInt())
                out.push_back(item.asInt());
        }
    }
    return out;
}

int intOf(const Json::Value& value)
{
    // A missing key on a const Json::Value reads as null, so absent or non-integer fields become
    // 0.
    return value.isInt() ? value.asInt() : 0;
}

bool flagOf(const Json::Value& value)
{
    // Only a JSON true counts; 1 or "true" read as false.
    return value.isBool() && value.asBool();
}

std::string textOf(const Json::Value& value)
{
    return value.isString() ? value.asString() : std::string();
}

} // namespace

bool LevelTable::load(const std::string& path, std::string& error)
{
    // Read as binary so the text reaches the JSON reader byte for byte.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return parse(text.str(), error);
}

bool LevelTable::parse(const std::string& text, std::string& error)
{
    // Cleared first, so a failed parse leaves only the entries accepted before the failing one.
    m_levels.clear();
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string parseError;
    if (!reader->parse(text.data(), text.data() + text.size(), &root, &parseError)) {
        error = "levels: " + parseError;
        return false;
    }
    if (!root.isObject() || !root["levels"].isArray() || root["levels"].empty()) {
        error = "levels: no \"levels\" array";
        return false;
    }
    for (const Json::Value& item : root["levels"]) {
        if (!item.isObject() || !item["level"].isInt()) {
            error = "levels: an entry without a level number";
            return false;
        }
        LevelNeeds level;
        level.level = item["level"].asInt();
        level.theme = intOf(item["theme"]);
        // Level numbers must be 1 to 99 and themes 1 to 4; a missing theme reads as 0 and is
        // rejected here.
        if (level.level < 1 || level.level > 99 || level.theme < 1 || level.theme > 4) {
            error = "levels: level " + std::to_string(level.level) + " has a level number or theme out of range";
            return false;
        }
        level.waves = intOf(item["waves"]);
        // startGold keeps its default of -1 unless the manifest gives an integer.
        if (item["startGold"].isInt())
            level.startGold = item["startGold"].asInt();
        level.mapX = intOf(item["mapX"]);
        level.mapY = intOf(item["mapY"]);
        level.twoPaths = flagOf(item["twoPaths"]);
        level.looping = flagOf(item["looping"]);
        level.gate = flagOf(item["gate"]);
        level.gateStem = textOf(item["gateStem"]);
        level.randomTower = flagOf(item["randomTower"]);
        level.towerKinds = intsOf(item["towerKinds"]);
        if (item["obstacleNames"].isArray()) {
            for (const Json::Value& name : item["obstacleNames"]) {
                if (name.isString())
                    level.obstacleNames.push_back(name.asString());
            }
        }
        level.namedObstacles = intOf(item["namedObstacles"]);
        if (item["hiddenTowers"].isArray()) {
            for (const Json::Value& need : item["hiddenTowers"]) {
                if (need.isObject())
                    level.hiddenTowers.push_back({intOf(need["kind"]), intOf(need["count"])});
            }
        }
        level.missingTowerKinds = intsOf(item["missingTowerKinds"]);
        // Numbers must run 1, 2, 3 with no gaps or repeats. If the second entry says 3, the table
        // holds 1 level, expects 2, and the parse fails.
        if (level.level != static_cast<int>(m_levels.size()) + 1) {
            error = "levels: level " + std::to_string(level.level) + " is out of order";
            return false;
        }
        m_levels.push_back(level);
    }
    // Runs after all levels are in place because it walks them in order.
    markIntroducedTowers();
    return true;
}

void LevelTable::markIntroducedTowers()
{
    // Kinds seen in any earlier level or earlier in this one.
    std::set<int> offered;
    for (LevelNeeds& level : m_levels) {
        for (int kind : level.towerKinds) {
            // Out-of-range kinds and kinds already seen are skipped, but every new kind is added
            // to offered even when it is not the first. With level 1 offering [49, 50] and level 2
            // offering [50, 51], level 1 introduces 49 and level 2 introduces 51; 50 is never
            // introduced.
            if (kind < kFirstTowerKind || kind > kLastTowerKind || !offered.insert(kind).second)
                continue;
            if (level.introducedTowerKind == 0)
                level.introducedTowerKind = kind;
        }
    }
}
