/*
 * Turns each level's needs into map files and review pictures. addJobs queues one job per level.
 * Each job plans the map with MapPlanner, writes the TMX bytes and encodes a one-frame sheet of
 * the level's roads. writePreviews plans every level again and writes a contact picture per level.
 * That picture layers ground, roads, build sites, obstacles with labels, preset towers, the Parvel
 * spot, the start star and a title line. tileCentre fixes the shared mapping from tile coordinates
 * to pixels.
 */
#include "MapBuilder.h"

#include "ContactSheet.h"
#include "DrawKit.h"
#include "LevelTable.h"
#include "MapPlan.h"
#include "ObstacleArt.h"
#include "AssetJobs.h"
#include "SheetLayout.h"
#include "SheetWriter.h"
#include "ThemeArt.h"
#include "TmxWriter.h"

#include <cstdio>

namespace {

// Picture pixels of a tile's centre on the 1136 x 640 ground: the board
// starts 88 + 25 from the left and its top row lies 10 below the top.
std::pair<double, double> tileCentre(const MapPlan::Tile& tile)
{
    // Column 0, row 0 maps to 113 + kTile/2 across and 10 + kTile/2 down; each further column or
    // row adds one kTile.
    return {88 + 25 + tile.column * MapPlan::kTile + MapPlan::kTile / 2.0,
            640 - 630 + tile.row * MapPlan::kTile + MapPlan::kTile / 2.0};
}

std::vector<std::pair<double, double>> roadPoints(const std::vector<MapPlan::Tile>& path)
{
    // Road points come from path; the last tile is left out except on a closed path.
    std::vector<std::pair<double, double>> points;
    // The last point only gives the final direction; the road ends at the Parvel.
    for (size_t i = 0; i + 1 < path.size(); ++i)
        points.push_back(tileCentre(path[i]));
    // A path that returns to its first tile gets that tile appended, so the road closes. A, B, C,
    // A gives A, B, C, A, while the open path A, B, C gives only A, B. Paths of fewer than two
    // tiles give no points.
    if (path.size() >= 2 && path.front() == path.back())
        points.push_back(tileCentre(path.back()));
    return points;
}

void paintPaths(cairo_t* cr, const MapPlan& plan)
{
    ThemeArt::paintRoad(cr, plan.theme, roadPoints(plan.path));
    // The second road is drawn only when the plan has one.
    if (!plan.path2.empty())
        ThemeArt::paintRoad(cr, plan.theme, roadPoints(plan.path2));
}

std::string twoDigits(int number)
{
    char text[8];
    // Zero-pads to two digits: 5 becomes "05"; 123 stays "123", which fits the 8-byte buffer.
    std::snprintf(text, sizeof text, "%02d", number);
    return text;
}

SheetLayout pathSheet(const MapPlan& plan)
{
    SheetLayout sheet;
    // For level 5 the sheet path is Themes/Maps/BG05-hd and the frame is Path5.png; the frame name
    // uses the number without padding.
    sheet.path = "Themes/Maps/BG" + twoDigits(plan.level) + "-hd";
    sheet.add("Path" + std::to_string(plan.level) + ".png", ThemeArt::kWidth, ThemeArt::kHeight,
              [plan](cairo_t* cr, double, double) { paintPaths(cr, plan); });
    return sheet;
}

// Linear search over every sheet with the given path, then over its frames by name. The returned
// pointer points into sheets and is null when nothing matches.
const FrameLayout* findFrame(const std::vector<SheetLayout>& sheets, const std::string& path, const std::string& name)
{
    for (const SheetLayout& sheet : sheets) {
        if (sheet.path != path)
            continue;
        for (const FrameLayout& frame : sheet.frames) {
            if (frame.name == name)
                return &frame;
        }
    }
    return nullptr;
}

// A review picture: ground, roads, build sites, obstacles with their names
// and hidden contents, and the Parvel's place.
void paintPreview(cairo_t* cr, const MapPlan& plan, const std::vector<SheetLayout>& obstacleSheets)
{
    // Drawing order sets the layering: ground, roads, sites, obstacles with labels, towers, the
    // Parvel spot, then the start star and title on top.
    ThemeArt::paintGround(cr, plan.theme, ThemeArt::kWidth, ThemeArt::kHeight);
    paintPaths(cr, plan);
    cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 11);
    // Top-left corner of a 70-pixel square centred on the tile's centre.
    auto tileOrigin = [](const MapPlan::Tile& tile) {
        const auto centre = tileCentre(tile);
        return std::make_pair(centre.first - 35, centre.second - 35);
    };
    for (const MapPlan::Tile& site : plan.sites) {
        const auto at = tileOrigin(site);
        // Translucent green box inset 4 px inside that square.
        DrawKit::roundedRect(cr, at.first + 4, at.second + 4, 62, 62, 8);
        DrawKit::setColor(cr, Rgb::hex(0x7dff8a), 0.35);
        cairo_fill_preserve(cr);
        DrawKit::stroke(cr, Rgb::hex(0x2e8a3a), 2);
    }
    // Obstacle art is looked up by theme; theme 2 looks in Themes/Theme2/Objects-hd.
    const std::string objects = "Themes/Theme" + std::to_string(plan.theme) + "/Objects-hd";
    for (const MapPlan::Obstacle& obstacle : plan.obstacles) {
        const auto at = tileOrigin(obstacle.at);
        const FrameLayout* frame = findFrame(obstacleSheets, objects, obstacle.stem + ".png");
        // An obstacle with no matching frame gets its label only.
        if (frame) {
            cairo_save(cr);
            cairo_translate(cr, at.first, at.second);
            // The frame is painted at its own size from the tile's top-left corner.
            frame->paint(cr, frame->width, frame->height);
            cairo_restore(cr);
        }
        std::string label = obstacle.name();
        // A positive type is shown as T plus 48 + type, so type 1 prints T49; type -2 is marked as
        // a bomb.
        if (obstacle.type > 0)
            label += " T" + std::to_string(48 + obstacle.type);
        else if (obstacle.type == -2)
            label += " bomb";
        if (obstacle.timeBonus)
            label += " +5s";
        // Same start point twice: the text outline is stroked in white 3 wide, then the text is
        // filled in ink over it for a halo.
        cairo_move_to(cr, at.first + 2, at.second + 12);
        cairo_text_path(cr, label.c_str());
        DrawKit::stroke(cr, Rgb{1, 1, 1}, 3);
        cairo_move_to(cr, at.first + 2, at.second + 12);
        DrawKit::setColor(cr, DrawKit::ink());
        cairo_show_text(cr, label.c_str());
    }
    for (const MapPlan::PresetTower& tower : plan.towers) {
        const auto centre = tileCentre(tower.at);
        DrawKit::ellipse(cr, centre.first, centre.second, 22, 22);
        DrawKit::paint(cr, Rgb::hex(0x4aa8ff), 2.5);
        const std::string label = "T" + std::to_string(tower.kind) + (tower.isNew ? " new" : "");
        cairo_move_to(cr, centre.first - 12, centre.second + 4);
        DrawKit::setColor(cr, DrawKit::ink());
        cairo_show_text(cr, label.c_str());
    }
    if (!plan.looping && plan.path.size() >= 2) {
        // The Parvel goes on the second-to-last tile, where roadPoints ends the road; looping maps
        // have no Parvel marker.
        const auto parvel = tileCentre(plan.path[plan.path.size() - 2]);
        DrawKit::ellipse(cr, parvel.first, parvel.second, 24, 24);
        DrawKit::paint(cr, Rgb::hex(0xff8a3d), 3);
    }
    const auto start = tileCentre(plan.path.front());
    DrawKit::star(cr, start.first, start.second, 16, 7, 5, 0);
    DrawKit::paint(cr, Rgb::hex(0xe0474c), 2.5);
    cairo_set_font_size(cr, 22);
    // For example: "Level 5  theme 2  style 1  loop", with "  RT " and the random-tower text added
    // only when that text is not empty.
    const std::string title = "Level " + std::to_string(plan.level) + "  theme " + std::to_string(plan.theme) +
                              "  style " + std::to_string(plan.style) + (plan.looping ? "  loop" : "") +
                              (plan.randomTowers.empty() ? "" : "  RT " + plan.randomTowers);
    cairo_move_to(cr, 100, 630);
    DrawKit::setColor(cr, DrawKit::ink());
    cairo_show_text(cr, title.c_str());
}

} // namespace

void MapBuilder::addJobs(const LevelTable& levels, AssetJobs& jobs)
{
    for (const LevelNeeds& needs : levels.levels()) {
        // needs is copied into the job, so the job does not rely on the table outliving this call.
        jobs.add([needs](std::vector<AssetJobs::File>& files) {
            const MapPlan plan = MapPlanner::plan(needs);
            const std::string tmx = TmxWriter::write(plan);
            files.push_back({"Themes/Maps/BG" + twoDigits(needs.level) + ".tmx",
                             std::vector<unsigned char>(tmx.begin(), tmx.end())});
            // The job reports the result of encoding the road sheet; the TMX entry has already
            // been added to files by then.
            return SheetWriter::encode(pathSheet(plan), files);
        });
    }
}

bool MapBuilder::writePreviews(const LevelTable& levels, const std::string& folder)
{
    // Obstacle sheets are built once and shared by reference with every level's painter, so
    // findFrame can look frames up without copying them.
    std::vector<SheetLayout> obstacleSheets;
    ObstacleArt::addSheets(obstacleSheets);
    SheetLayout previews;
    previews.path = "Review/Maps";
    bool ok = true;
    for (const LevelNeeds& needs : levels.levels()) {
        const MapPlan plan = MapPlanner::plan(needs);
        SheetLayout one;
        // Each level gets its own layout, Review/MapNN, holding one full-map frame.
        one.path = "Review/Map" + twoDigits(needs.level);
        one.add("BG" + twoDigits(needs.level) + ".tmx", ThemeArt::kWidth, ThemeArt::kHeight,
                [plan, &obstacleSheets](cairo_t* cr, double, double) { paintPreview(cr, plan, obstacleSheets); });
        // The write is called before ok is tested, so every level is still written after a
        // failure, and the result is false if any write failed.
        ok = ContactSheet::write(one, folder) && ok;
    }
    return ok;
}
