/*
 * Builds a JSON manifest with one object per level from the level table, telling the map generator
 * what each level's map must carry. build walks levels 1 to levelCount in order and hands each
 * level to describeLevel. describeLevel copies the level's own fields, then sorts its missions:
 * tower missions yield tower kinds the level does not offer, and timed missions of types 3, 4 and
 * 5 yield hidden towers, obstacle names and gold targets. writeFile serializes build's result with
 * two-space indentation. Tower definition keys map to kinds by their position in a fixed key
 * table.
 */
#include "LevelManifest.h"

#include "KSNumber.h"
#include "base/KSArray.h"
#include "base/KSString.h"
#include "levels/MapConfig.h"
#include "model/MapLevel.h"
#include "model/TimeActionData.h"
#include "model/TowerActionData.h"

#include <json/writer.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

namespace {

// Keys of the tower definitions, kinds 49 to 62 in order.
const char* const kTowerKeys[] = {"tbottle", "tshit",  "tstar", "tsun",   "tball",  "ticefan", "tmoon",
                                  "tflashght", "tarrow", "trocket", "tplane", "tfish", "tanchor", "tcuttle"};
// Kind of the first key in kTowerKeys; each later key's kind is one higher.
constexpr int kFirstTowerKind = 49;

// Splits a comma list and drops empty items, so "a,,b," gives "a" and "b" and an empty text gives
// no names.
std::vector<std::string> namesOf(const std::string& list)
{
    std::vector<std::string> names;
    std::stringstream in(list);
    std::string name;
    while (std::getline(in, name, ',')) {
        if (!name.empty()) {
            names.push_back(name);
        }
    }
    return names;
}

// Obstacle series count from 1, so a name numbered 0 never exists on a map.
bool canExist(const std::string& name)
{
    // The text after the last "Ob" is the series number: "RockOb3" can exist and "RockOb0" cannot.
    // A name with no "Ob" at all also counts as unable to exist.
    size_t ob = name.rfind("Ob");
    return ob != std::string::npos && name.substr(ob + 2) != "0";
}

// Linear scan, so the first occurrence keeps its place and later duplicates are dropped.
void appendUnique(Json::Value& array, const std::string& text)
{
    for (const Json::Value& item : array) {
        if (item.asString() == text) {
            return;
        }
    }
    array.append(text);
}

} // namespace

int LevelManifest::towerKindOfKey(const std::string& key)
{
    // Kind is the key's index plus 49: "tcuttle", the fourteenth key, gives 62.
    for (size_t i = 0; i < sizeof kTowerKeys / sizeof kTowerKeys[0]; ++i) {
        if (key == kTowerKeys[i]) {
            return kFirstTowerKind + static_cast<int>(i);
        }
    }
    return 0;
}

Json::Value LevelManifest::describeLevel(int n, const MapLevel& level)
{
    Json::Value out(Json::objectValue);
    out["level"] = n;
    out["theme"] = level.theme;
    out["waves"] = level.waveCount;
    out["mapX"] = static_cast<int>(level.mapPoint.x);
    out["mapY"] = static_cast<int>(level.mapPoint.y);
    out["twoPaths"] = level.isTwoPath();
    // Timed levels play on looping maps.
    out["looping"] = level.isTimed();
    out["timeLimit"] = level.timeLimit;
    out["startGold"] = level.startGold;
    out["gate"] = level.isGate();
    // Stays null unless an obstacle name starting with "DB" is found among the missions below.
    out["gateStem"] = Json::Value(Json::nullValue);
    out["randomTower"] = level.isRandomTower();

    // Offered kinds are kept apart so tower missions can be matched against them.
    std::vector<int> offered;
    Json::Value towerKinds(Json::arrayValue);
    kestrel::KSObject* object = nullptr;
    KS_ARRAY_FOREACH(level.towerKinds, object)
    {
        // The kind is stored as a float in the number object and truncated to int here.
        int kind = static_cast<int>(static_cast<kestrel::KSNumber*>(object)->m_fValue);
        offered.push_back(kind);
        towerKinds.append(kind);
    }
    out["towerKinds"] = towerKinds;

    Json::Value obstacleNames(Json::arrayValue);
    Json::Value unreachableNames(Json::arrayValue);
    Json::Value hiddenTowers(Json::arrayValue);
    Json::Value missingTowerKinds(Json::arrayValue);
    Json::Value goldTargets(Json::arrayValue);
    int namedObstacles = 0;
    KS_ARRAY_FOREACH(level.missions, object)
    {
        // Tower missions only report a kind the level does not offer. kAnyTowerKind is exempt, and
        // each kind is reported once.
        if (auto* tower = dynamic_cast<TowerActionData*>(object)) {
            int kind = tower->towerKind;
            bool known = std::find(offered.begin(), offered.end(), kind) != offered.end();
            bool listed = false;
            for (const Json::Value& k : missingTowerKinds) {
                listed = listed || k.asInt() == kind;
            }
            if (kind != TowerActionData::kAnyTowerKind && !known && !listed) {
                missingTowerKinds.append(kind);
            }
            continue;
        }
        auto* timed = dynamic_cast<TimeActionData*>(object);
        if (timed == nullptr) {
            continue;
        }
        const std::string text = timed->getListText() != nullptr ? timed->getListText()->getString() : "";
        // Type 3: hidden towers. Only the first name in the list text is used as the tower's
        // definition key.
        if (timed->type == 3) {
            Json::Value need(Json::objectValue);
            std::string key = text.empty() ? "" : namesOf(text).front();
            // With no list text, or an unknown key, the kind is 0.
            need["kind"] = key.empty() ? 0 : towerKindOfKey(key);
            need["count"] = timed->getTarget();
            need["timeLimit"] = timed->getTimeLimit();
            hiddenTowers.append(need);
        } else if (timed->type == 4) {
            // An obstacle mission with no names counts obstacles only; the largest such target
            // becomes namedObstacles.
            if (text.empty()) {
                namedObstacles = std::max(namedObstacles, timed->getTarget());
            }
            for (const std::string& name : namesOf(text)) {
                appendUnique(canExist(name) ? obstacleNames : unreachableNames, name);
                // A "DB" name sets the gate stem to the text before its last "Ob", e.g.
                // "DBdoorOb2" gives "DBdoor". A later "DB" name overwrites an earlier one.
                if (name.rfind("DB", 0) == 0) {
                    out["gateStem"] = name.substr(0, name.rfind("Ob"));
                }
            }
        } else if (timed->type == 5) {
            // Type 5: a gold target with its time limit.
            Json::Value need(Json::objectValue);
            need["gold"] = timed->getTarget();
            need["timeLimit"] = timed->getTimeLimit();
            goldTargets.append(need);
        }
    }
    out["obstacleNames"] = obstacleNames;
    out["unreachableNames"] = unreachableNames;
    out["namedObstacles"] = namedObstacles;
    out["hiddenTowers"] = hiddenTowers;
    out["missingTowerKinds"] = missingTowerKinds;
    out["goldTargets"] = goldTargets;
    return out;
}

Json::Value LevelManifest::build(const MapConfig& config)
{
    Json::Value levels(Json::arrayValue);
    // Level numbers count from 1. config.level(n) is dereferenced, so every number up to
    // levelCount must have a level.
    for (int n = 1; n <= config.levelCount(); ++n) {
        levels.append(describeLevel(n, *config.level(n)));
    }
    Json::Value root(Json::objectValue);
    root["levels"] = levels;
    return root;
}

bool LevelManifest::writeFile(const MapConfig& config, const std::string& path)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "  ";
    // Binary mode keeps the newlines as written; trunc replaces any earlier file.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        return false;
    }
    std::unique_ptr<Json::StreamWriter> writer(builder.newStreamWriter());
    writer->write(build(config), &out);
    // Ends the file with a newline after the JSON text.
    out << "\n";
    out.close();
    // The stream state after close also reports failures of writing or flushing, not only of
    // opening.
    return static_cast<bool>(out);
}
