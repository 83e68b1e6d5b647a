/*
 * Checks one level's TMX battle map against what the level needs and returns every problem found
 * as a sentence. check reads the map and finds the "PATH" object group. It then walks the numbered
 * paths, the build sites, the preset towers and the obstacles named by the comma-separated "prop"
 * stems, looking each object up by a name made of a prefix and a counter that stops at the first
 * missing number. Every path tile and object footprint goes into one set of tile keys, row times
 * 100 plus column, so a later rectangle that lands on a taken tile is reported. check returns
 * early only when the map, its PATH group or its "prop" property is missing.
 */
#include "MapChecker.h"

#include "LevelTable.h"
#include "MapPlan.h"
#include "base/KSArray.h"
#include "base/KSDictionary.h"
#include "base/KSString.h"
#include "tilemap/KSTMXMapInfo.h"
#include "tilemap/KSTMXObjectGroup.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

using namespace kestrel;

namespace {

// Board geometry in pixels and tiles; paths and rectangles are measured against these, so the
// board is 910 x 560 pixels.
constexpr int kTile = 70;
constexpr int kColumns = 13;
constexpr int kRows = 8;

// Returns an empty string when the object is null, the key is absent or the value is not a
// KSString, so callers cannot tell a missing key from an empty value.
std::string text(KSDictionary* object, const char* key)
{
    KSString* value = object ? dynamic_cast<KSString*>(object->objectForKey(std::string(key))) : nullptr;
    return value ? value->getString() : std::string();
}

// atoi gives 0 for a missing or non-numeric value, so an absent coordinate reads as 0.
int number(KSDictionary* object, const char* key)
{
    return std::atoi(text(object, key).c_str());
}

struct Point {
    int x, y;
    bool operator==(const Point& o) const { return x == o.x && y == o.y; }
};

// Tile column and row (row 0 at the top) of a stored point or lower-left corner.
int columnOf(int x) { return x / kTile; }
// Stored y counts from the bottom of the board: y 0 gives row 7 and y 490 gives row 0.
int rowOfBottom(int storedY) { return kRows - 1 - storedY / kTile; }

// Collects failures; each message is prefixed with the level number, as in "level 7: ...".
class Report {
public:
    explicit Report(int level) : m_level(level) {}
    void fail(const std::string& what)
    {
        m_problems.push_back("level " + std::to_string(m_level) + ": " + what);
    }
    // Returns a copy, so a caller may take it at any point without disturbing later failures.
    std::vector<std::string> problems() const { return m_problems; }

private:
    int m_level;
    std::vector<std::string> m_problems;
};

// Reads prefix1, prefix2, and so on until a name is missing, so with PT1, PT2 and PT4 only two
// points are read.
std::vector<Point> readPath(KSTMXObjectGroup* group, const std::string& prefix)
{
    std::vector<Point> points;
    for (int n = 1;; ++n) {
        KSDictionary* object = group->objectNamed((prefix + std::to_string(n)).c_str());
        if (!object)
            break;
        points.push_back({number(object, "x"), number(object, "y")});
    }
    return points;
}

// Tiles a path walks over; false when a segment is not straight or leaves the board.
bool walkPath(const std::vector<Point>& points, std::set<int>& tiles, std::string& problem)
{
    // Tiles are added as segments are walked, so on failure the set already holds the tiles of the
    // earlier segments.
    for (size_t i = 0; i < points.size(); ++i) {
        const Point& p = points[i];
        // Only x must be a multiple of the tile size; y need only be on the board and is mapped to
        // a row by integer division.
        if (p.x % kTile != 0 || p.x < 0 || p.x >= kColumns * kTile || p.y < 0 || p.y >= kRows * kTile) {
            problem = "point " + std::to_string(i + 1) + " lies off the tile grid";
            return false;
        }
        // The last point is still range-checked above before the loop stops, since it starts no
        // segment.
        if (i + 1 == points.size())
            break;
        const Point& q = points[i + 1];
        if (p.x != q.x && p.y != q.y) {
            problem = "segment " + std::to_string(i + 1) + " is not axis-aligned";
            return false;
        }
        // Every tile in the inclusive span between the two endpoints is taken, so a segment from
        // column 2 to column 5 in one row adds four tiles.
        const int c0 = columnOf(p.x), c1 = columnOf(q.x), r0 = rowOfBottom(p.y), r1 = rowOfBottom(q.y);
        for (int c = std::min(c0, c1); c <= std::max(c0, c1); ++c)
            for (int r = std::min(r0, r1); r <= std::max(r0, r1); ++r)
                tiles.insert(r * 100 + c);
    }
    return true;
}

// Footprint width in tiles, chosen by stem prefix: "DB", "BC" or any leading 'B' gives 2,
// everything else 1. The stem must not be empty; check skips empty stems before calling this.
int stemColumns(const std::string& stem)
{
    return (stem.rfind("DB", 0) == 0 || stem.rfind("BC", 0) == 0 || stem[0] == 'B') ? 2 : 1;
}

int stemRows(const std::string& stem)
{
    // Height in tiles is 2 for two-column stems and for stems starting with 'L', so "L3" is 1 x 2
    // and "B1" is 2 x 2.
    return stemColumns(stem) == 2 || stem[0] == 'L' ? 2 : 1;
}

std::vector<std::string> split(const std::string& list)
{
    std::vector<std::string> parts;
    std::stringstream in(list);
    std::string part;
    // getline yields no part after a trailing comma, so one is added below; "a,,b" gives "a", "",
    // "b", an empty list gives nothing and "," gives two empty parts.
    while (std::getline(in, part, ','))
        parts.push_back(part);
    if (!list.empty() && list.back() == ',')
        parts.push_back("");
    return parts;
}

} // namespace

std::vector<std::string> MapChecker::check(const std::string& tmxPath, const LevelNeeds& needs)
{
    Report report(needs.level);
    KSTMXMapInfo* info = KSTMXMapInfo::create(tmxPath.c_str());
    if (!info) {
        report.fail("the map " + tmxPath + " cannot be read");
        return report.problems();
    }
    // A size mismatch is recorded but checking goes on with the same constants.
    if (info->getMapSize().width != kColumns || info->getMapSize().height != kRows ||
        info->getTileSize().width != kTile || info->getTileSize().height != kTile)
        report.fail("the board is not 13 x 8 tiles of 70 pixels");
    if (info->getLayers()->count() != 0 || info->getTilesets()->count() != 0)
        report.fail("the map has tile layers or tile sets");
    KSTMXObjectGroup* group = nullptr;
    KSObject* object = nullptr;
    // If several groups are named "PATH", the last one wins.
    KS_ARRAY_FOREACH(info->getObjectGroups(), object)
    {
        auto* candidate = dynamic_cast<KSTMXObjectGroup*>(object);
        if (candidate && candidate->getGroupName() == "PATH")
            group = candidate;
    }
    KSString* propText = info->getProperties()->valueForKey("prop");
    if (!group || !propText) {
        report.fail("the map lacks the group \"PATH\" or the property \"prop\"");
        return report.problems();
    }

    // Paths.
    const std::vector<Point> path = readPath(group, "PT");
    const std::vector<Point> path2 = readPath(group, "2PT");
    std::set<int> pathTiles;
    std::string problem;
    // A path 1 with fewer than three points is not walked, so its tiles never enter the taken set.
    if (path.size() < 3)
        report.fail("path 1 has fewer than three points");
    else if (!walkPath(path, pathTiles, problem))
        report.fail("path 1: " + problem);
    // The path loops when its first and last points are equal; looping is required exactly on
    // levels that need it.
    const bool loops = path.size() >= 2 && path.front() == path.back();
    if (loops != needs.looping)
        report.fail(needs.looping ? "the timed level's path does not loop" : "the path loops on an untimed level");
    if (needs.twoPaths != !path2.empty())
        report.fail(needs.twoPaths ? "the two-path level has no second path" : "a second path on a one-path level");
    if (!path2.empty()) {
        if (path2.size() < 3 || !walkPath(path2, pathTiles, problem))
            report.fail("path 2 is malformed");
        else if (path.size() >= 2 && !(path2[path2.size() - 2] == path[path.size() - 2]))
            report.fail("path 2 does not end at the Parvel");
    }

    // Every rectangle must lie on the grid, on the board, off the path and on
    // no other rectangle.
    std::set<int> taken = pathTiles;
    // Checks one rectangle's size and placement and claims its tiles. On a size or placement
    // failure it returns before claiming anything, so later objects are not checked against it.
    auto claim = [&](KSDictionary* item, const std::string& name, int columns, int rows) {
        const int x = number(item, "x"), y = number(item, "y");
        const int w = number(item, "width"), h = number(item, "height");
        if (w != columns * kTile || h != rows * kTile) {
            report.fail(name + " is " + std::to_string(w) + " x " + std::to_string(h) + ", not its frame size");
            return;
        }
        // For non-negative y, (y + kTile) % kTile equals y % kTile, so y must also be a multiple
        // of the tile size.
        if (x % kTile != 0 || (y + kTile) % kTile != 0 || x < 0 || y < 0 || x + w > kColumns * kTile ||
            y + h > kRows * kTile) {
            report.fail(name + " lies off the grid or the board");
            return;
        }
        // The rectangle's top row comes from its highest pixel: y 0 and height 140 give 139 / 70 =
        // 1, so rows 6 and 7.
        const int top = rowOfBottom(y + h - 1);
        for (int r = top; r < top + rows; ++r) {
            for (int c = columnOf(x); c < columnOf(x) + columns; ++c) {
                // Each taken tile gives its own failure, and the remaining tiles are still
                // claimed.
                if (!taken.insert(r * 100 + c).second)
                    report.fail(name + " overlaps the path or another object");
            }
        }
    };

    // Build sites.
    int sites = 0;
    for (int n = 1;; ++n) {
        KSDictionary* site = group->objectNamed(("Obj" + std::to_string(n)).c_str());
        if (!site)
            break;
        ++sites;
        claim(site, "Obj" + std::to_string(n), 1, 1);
        const std::string rt = text(site, "RT");
        // Sites must carry "RT" exactly when the level has a random tower.
        if (needs.randomTower != !rt.empty())
            report.fail("site Obj" + std::to_string(n) + (needs.randomTower ? " lacks" : " has") + " \"RT\"");
        for (int kind : needs.randomTower ? needs.missingTowerKinds : std::vector<int>()) {
            char entry[16];
            // The entry is the kind minus 48 as two digits plus a comma, so kind 53 is looked up
            // as "05," anywhere in the "RT" text.
            std::snprintf(entry, sizeof entry, "%02d,", kind - 48);
            if (rt.find(entry) == std::string::npos)
                report.fail("site Obj" + std::to_string(n) + " cannot roll tower kind " + std::to_string(kind));
        }
    }
    if (sites < 4)
        report.fail("fewer than four build sites");

    // Towers standing from the start; a level without start gold needs one.
    // The first tower marked "new", in the order the battle reads them, names
    // the popup of a first play.
    int presets = 0;
    int newKind = 0;
    // Scans kind numbers 1 to 17 and, within each, names like "3T1", "3T2" until one is missing,
    // so the first tower marked new is found in that order.
    for (int number = 1; number <= 17; ++number) {
        for (int n = 1;; ++n) {
            const std::string name = std::to_string(number) + "T" + std::to_string(n);
            KSDictionary* tower = group->objectNamed(name.c_str());
            if (!tower)
                break;
            ++presets;
            claim(tower, name, 1, 1);
            // Kinds 15 to 17 are still counted and claimed, only reported.
            if (number > 14)
                report.fail(name + " is a tower kind that stands on no map");
            KSString* isNew = dynamic_cast<KSString*>(tower->objectForKey(std::string("new")));
            if (newKind == 0 && isNew && isNew->boolValue())
                newKind = 48 + number;
        }
    }
    if (needs.startGold == 0 && presets == 0)
        report.fail("the level starts without gold and no tower stands on its map");
    // The kind found is stored as 48 plus the number and must equal the planner's answer; both 0
    // means nothing is introduced.
    const int introduced = MapPlanner::newTowerKind(needs);
    if (newKind != introduced)
        report.fail(introduced == 0 ? "a tower of kind " + std::to_string(newKind) +
                                          " is marked new, the level introduces none"
                                    : "the level introduces tower kind " + std::to_string(introduced) +
                                          (newKind == 0 ? " but no tower on its map is marked new"
                                                        : ", the map marks kind " + std::to_string(newKind)));

    // Obstacles, by the stems of "prop".
    std::set<std::string> names;
    std::map<int, int> hiddenTiles; // tower kind -> tiles
    int hiddenTotal = 0;
    bool hasGate = false;
    for (const std::string& stem : split(propText->getString())) {
        if (stem.empty()) {
            report.fail("\"prop\" has an empty stem");
            continue;
        }
        // Any stem beginning "DB" counts as a gate.
        hasGate = hasGate || stem.rfind("DB", 0) == 0;
        for (int n = 1;; ++n) {
            const std::string name = stem + "Ob" + std::to_string(n);
            KSDictionary* obstacle = group->objectNamed(name.c_str());
            if (!obstacle) {
                if (n == 1)
                    report.fail("\"prop\" names " + stem + " but the map has no " + name);
                break;
            }
            // A stem listed twice reads the same objects again; the name set keeps one copy, but
            // claim reports their tiles as overlapping.
            names.insert(name);
            claim(obstacle, name, stemColumns(stem), stemRows(stem));
            const int type = number(obstacle, "type");
            // Hidden towers are tallied by footprint tiles, keyed by 48 plus "type", so a 2 x 2
            // obstacle of type 3 adds 4 to kind 51.
            if (type > 0) {
                const int tiles = stemColumns(stem) * stemRows(stem);
                hiddenTiles[48 + type] += tiles;
                hiddenTotal += tiles;
            }
            // Types above 17 are reported but have already been counted above.
            if (type > 17)
                report.fail(name + " hides an unknown tower");
            if (number(obstacle, "AT") != 0 && !needs.looping)
                report.fail(name + " gives a time bonus on an untimed level");
        }
    }
    if (hasGate != needs.gate)
        report.fail(needs.gate ? "the gate level has no gate" : "a gate on a level without one");
    // Only the first obstacle of the gate stem is required, and it need not be a "DB" stem.
    if (!needs.gateStem.empty() && names.count(needs.gateStem + "Ob1") == 0)
        report.fail("the gate is not " + needs.gateStem);
    for (const std::string& name : needs.obstacleNames) {
        if (names.count(name) == 0)
            report.fail("the mission's obstacle " + name + " is missing");
    }
    // Compares the number of distinct obstacle names with the missions' count.
    if (static_cast<int>(names.size()) < needs.namedObstacles)
        report.fail("only " + std::to_string(names.size()) + " obstacles, the missions count " +
                    std::to_string(needs.namedObstacles));
    for (const LevelNeeds::HiddenTowers& need : needs.hiddenTowers) {
        // A need of kind 0 is met by hidden tiles of any kind.
        const int found = need.kind == 0 ? hiddenTotal : hiddenTiles[need.kind];
        if (found < need.count)
            report.fail("hidden towers of kind " + std::to_string(need.kind) + ": " + std::to_string(found) +
                        " of " + std::to_string(need.count));
    }
    if (!needs.randomTower) {
        for (int kind : needs.missingTowerKinds) {
            // Without a random tower, each missing kind must be hidden under some obstacle;
            // operator[] inserts a zero for kinds never seen.
            if (hiddenTiles[kind] == 0)
                report.fail("no hidden tower of kind " + std::to_string(kind));
        }
    }
    return report.problems();
}
