/*
 * Serialises a MapPlan as TMX XML text through a string stream. write emits the map header with
 * two map properties, then one object group holding, in order, the path points, second-path
 * points, build sites, obstacles and preset towers. Object ids come from one counter that runs
 * across all of these, so reordering the loops renumbers every later object. point writes a
 * complete element. rectangle writes only the opening of one and leaves the tag open for the
 * caller to close.
 */
#include "TmxWriter.h"

#include "MapPlan.h"

#include <map>
#include <sstream>

namespace {

// Path points sit at a tile's left edge and half a tile down: the battle adds
// half a tile across and lifts them by a sixteenth of a tile. The point
// element makes the editor show them as points; the game passes over it.
void point(std::ostringstream& out, int& id, const std::string& name, const MapPlan::Tile& tile)
{
    // x is the tile's left edge and y lies half a tile below its top. id is advanced here, which
    // is why the counter is passed by reference.
    out << "  <object id=\"" << id++ << "\" name=\"" << name << "\" x=\"" << tile.column * MapPlan::kTile
        << "\" y=\"" << tile.row * MapPlan::kTile + MapPlan::kTile / 2 << "\">\n   <point/>\n  </object>\n";
}

// Writes the id, name, position and size in pixels but not the end of the tag. The caller must
// append either "/>" or ">" followed by properties and "</object>".
void rectangle(std::ostringstream& out, int id, const std::string& name, const MapPlan::Tile& at, int columns,
               int rows)
{
    out << "  <object id=\"" << id << "\" name=\"" << name << "\" x=\"" << at.column * MapPlan::kTile << "\" y=\""
        << at.row * MapPlan::kTile << "\" width=\"" << columns * MapPlan::kTile << "\" height=\""
        << rows * MapPlan::kTile << "\"";
}

} // namespace

std::string TmxWriter::write(const MapPlan& plan)
{
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<map version=\"1.0\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\"" << MapPlan::kColumns
        << "\" height=\"" << MapPlan::kRows << "\" tilewidth=\"" << MapPlan::kTile << "\" tileheight=\""
        << MapPlan::kTile << "\">\n"
        << " <properties>\n"
        << "  <property name=\"prop\" value=\"" << plan.propList() << "\"/>\n"
        << "  <property name=\"style\" value=\"" << plan.style << "\"/>\n"
        << " </properties>\n"
        << " <objectgroup name=\"PATH\">\n";
    int id = 1;
    // First-path points are named PT1, PT2, … in order, and second-path points 2PT1, 2PT2, …; both
    // share the same id counter.
    for (size_t i = 0; i < plan.path.size(); ++i)
        point(out, id, "PT" + std::to_string(i + 1), plan.path[i]);
    for (size_t i = 0; i < plan.path2.size(); ++i)
        point(out, id, "2PT" + std::to_string(i + 1), plan.path2[i]);
    for (size_t i = 0; i < plan.sites.size(); ++i) {
        rectangle(out, id++, "Obj" + std::to_string(i + 1), plan.sites[i], 1, 1);
        // With no random-tower value each site is a self-closed one-tile rectangle. Otherwise
        // every site carries the same RT property.
        if (plan.randomTowers.empty()) {
            out << "/>\n";
        } else {
            out << ">\n   <properties>\n    <property name=\"RT\" value=\"" << plan.randomTowers
                << "\"/>\n   </properties>\n  </object>\n";
        }
    }
    for (const MapPlan::Obstacle& obstacle : plan.obstacles) {
        rectangle(out, id++, obstacle.name(), obstacle.at, obstacle.columns, obstacle.rows);
        out << ">\n   <properties>\n"
            << "    <property name=\"type\" value=\"" << obstacle.type << "\"/>\n";
        // AT is written only when timeBonus is set, and always with value 1.
        if (obstacle.timeBonus)
            out << "    <property name=\"AT\" value=\"1\"/>\n";
        out << "   </properties>\n  </object>\n";
    }
    // Counts towers per number so names run 1T1, 1T2, 2T1 and so on. Kind 49 gives number 1, so
    // the second tower of kind 49 is named 1T2.
    std::map<int, int> perKind;
    for (const MapPlan::PresetTower& tower : plan.towers) {
        const int number = tower.kind - 48;
        rectangle(out, id++, std::to_string(number) + "T" + std::to_string(++perKind[number]), tower.at, 1, 1);
        out << ">\n   <properties>\n"
            << "    <property name=\"type\" value=\"" << tower.level << "\"/>\n";
        if (tower.isNew)
            out << "    <property name=\"new\" value=\"true\"/>\n";
        out << "   </properties>\n  </object>\n";
    }
    out << " </objectgroup>\n</map>\n";
    return out.str();
}
