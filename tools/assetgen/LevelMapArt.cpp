/*
 * Builds three sprite sheets for the level-selection map and appends them to the caller's list.
 * planOf first lays out, from the level table, the stage points, the routes between consecutive
 * levels and a scatter of theme props kept clear of both. Every page picture repaints that same
 * shared plan, shifted by its own left edge, so neighbouring pages meet without a seam. The second
 * map sheet also carries four cloud banks, and a third batch holds stage plates, one picture per
 * route sized to fit that route, decorations, animation frames and trophies. All randomness comes
 * from fixed Lcg seeds, so repeated runs give the same pictures.
 */
#include "LevelMapArt.h"

#include "DrawKit.h"
#include "LevelTable.h"
#include "MapRoute.h"
#include "SheetLayout.h"
#include "TowerMotif.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace {

// The map is kPages pages of this size laid side by side, 6720 by 640 in all; page p starts at map
// x 960 * (p - 1).
constexpr int kPageWidth = 960;
constexpr int kPageHeight = 640;
constexpr int kPages = 7;
// Where each theme's land starts on the 6720-wide map.
constexpr double kThemeStart[5] = {0, 1620, 2905, 4840, 6720};

// Five colours of one land: base fills its strip, patch and detail are the random blobs and dots
// over it, and prop and propDark paint its props.
struct Land {
    Rgb base, patch, detail, prop, propDark;
};

// Themes 2 to 4 have their own colours; theme 1 and any other value fall to the green default.
Land landOf(int theme)
{
    switch (theme) {
    case 2: return {Rgb::hex(0xf2d48f), Rgb::hex(0xe6bf70), Rgb::hex(0xc98f4e), Rgb::hex(0x6fbf5a), Rgb::hex(0xb07a3c)};
    case 3: return {Rgb::hex(0xe9f4ff), Rgb::hex(0xcfe3f8), Rgb::hex(0x9fc0e6), Rgb::hex(0x3f8f6a), Rgb::hex(0x7f9fc6)};
    case 4: return {Rgb::hex(0x6a5055), Rgb::hex(0x574246), Rgb::hex(0xff7a2f), Rgb::hex(0x3b2d31), Rgb::hex(0xff9a3c)};
    default: return {Rgb::hex(0x93da6c), Rgb::hex(0x7fcd5c), Rgb::hex(0x4fa83a), Rgb::hex(0x3f9a3a), Rgb::hex(0x8a5a32)};
    }
}

// Boundary between theme t and t + 1 at height y (cairo y, 0 at the top).
double boundary(int theme, double y)
{
    // The two sines move the edge at most 34 + 18 = 52 points either side of kThemeStart[theme],
    // which is why the seam and patch tests below allow 60 points of slack. Adding theme to the
    // first phase makes each seam wave differently. Only themes 1 to 3 reach this function, so
    // index 4, the map's right end, is never used here.
    return kThemeStart[theme] + 34 * std::sin(y / 57.0 + theme) + 18 * std::sin(y / 23.0);
}

int themeAt(double x, double y)
{
    // Checks the seams left to right, so a point left of the first wavy seam is theme 1 and one
    // right of the third is theme 4; e.g. x = 2000 at any height is past seam 1 (1620 ± 52) and
    // before seam 2 (2905 ± 52), giving 2.
    for (int theme = 1; theme < 4; ++theme)
        if (x < boundary(theme, y))
            return theme;
    return 4;
}

// One decoration: kind 0 to 2 picks its shape within the theme, size is a radius-like scale in
// points, and theme is fixed from the prop's position when it is planned.
struct Prop {
    double x, y; // map x, cairo y
    int theme;
    int kind;
    double size;
};

// Everything is in map coordinates, x from 0 to 6720 and y measured down from the page top;
// routes[from - 1] holds MapRoute::between(levels, from).
struct MapPlan {
    std::vector<std::pair<double, double>> stages;              // map x, cairo y
    std::vector<std::vector<std::pair<double, double>>> routes; // the same
    std::vector<Prop> props;
};

// Distance from point p to segment a-b: t is p's projection along the segment as a fraction of its
// length, clamped to 0..1 so points beyond an end measure to that end, and a zero-length segment
// measures to a. E.g. a = (0,0), b = (10,0), p = (15,3) gives t = 1.5, clamped to 1, and a
// distance of hypot(5, 3) ≈ 5.83.
double segmentDistance(double px, double py, double ax, double ay, double bx, double by)
{
    const double dx = bx - ax, dy = by - ay;
    const double length = dx * dx + dy * dy;
    double t = length > 0 ? ((px - ax) * dx + (py - ay) * dy) / length : 0;
    t = std::max(0.0, std::min(1.0, t));
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// Places that the level map code covers with its own sprites.
const double kKeepClear[][3] = {
    {420, 80, 80},   {2160, 80, 70},  {3720, 60, 60},  {4140, 600, 90}, {4500, 600, 240}, {4700, 60, 60},
    {5220, 60, 110}, {6320, 80, 70},  {6180, 330, 90}, {728, 355, 70},  {1897, 251, 70},  {3476, 118, 70},
    {5979, 220, 70},
};

// A candidate prop is rejected if it comes within 56 of a stage centre, 22 of any route segment, a
// keep-clear spot's radius or another accepted prop's size, each margin grown by its own size.
// Candidates are tried in a fixed order from seed 4242, so earlier props win and the result is the
// same on every run; at most 900 props survive.
std::shared_ptr<MapPlan> planOf(const LevelTable& levels)
{
    auto plan = std::make_shared<MapPlan>();
    for (const LevelNeeds& level : levels.levels())
        plan->stages.emplace_back(level.mapX, kPageHeight - level.mapY);
    // Starts at 1 because MapRoute::between takes the level a route leaves from, giving one route
    // fewer than there are levels.
    for (size_t from = 1; from < levels.levels().size(); ++from) {
        plan->routes.emplace_back();
        for (const MapRoute::Point& point : MapRoute::between(levels, static_cast<int>(from)))
            plan->routes.back().emplace_back(point.first, kPageHeight - point.second);
    }
    Lcg random(4242);
    for (int i = 0; i < 900; ++i) {
        // Candidates stay 10 points inside the map's sides and bottom and 20 below its top.
        // Position is drawn first, then size and kind, so this order fixes which random values
        // each prop gets.
        Prop prop{random.range(10, kPageWidth * kPages - 10), random.range(20, kPageHeight - 10), 0, 0, 0};
        prop.size = random.range(26, 44);
        prop.kind = static_cast<int>(random.next() % 3);
        // Theme comes from the wavy seams at the prop's own height, so props near a seam match the
        // ground painted under them.
        prop.theme = themeAt(prop.x, prop.y);
        bool clear = true;
        // With size 30, a prop must stand at least 86 points from every stage centre and 52 from
        // every route segment.
        for (const auto& stage : plan->stages)
            if (std::hypot(prop.x - stage.first, prop.y - stage.second) < 56 + prop.size)
                clear = false;
        for (const auto& route : plan->routes)
            for (size_t i = 1; clear && i < route.size(); ++i)
                if (segmentDistance(prop.x, prop.y, route[i - 1].first, route[i - 1].second, route[i].first,
                                    route[i].second) < 22 + prop.size)
                    clear = false;
        for (const auto& spot : kKeepClear)
            if (std::hypot(prop.x - spot[0], prop.y - spot[1]) < spot[2] + prop.size)
                clear = false;
        // Sizes add, so two accepted props with sizes 30 and 40 need centres at least 70 apart.
        for (const Prop& other : plan->props)
            if (std::hypot(prop.x - other.x, prop.y - other.y) < prop.size + other.size)
                clear = false;
        if (clear)
            plan->props.push_back(prop);
    }
    return plan;
}

// Draws one prop centred at (x, y) with r its size: first a soft dark shadow ellipse below it,
// then a shape chosen by theme and kind, kind 2 giving the low shape and kinds 0 and 1 the tall
// one. Theme 4 takes the default branch.
void paintProp(cairo_t* cr, const Prop& prop)
{
    const Land land = landOf(prop.theme);
    const double x = prop.x, y = prop.y, r = prop.size;
    DrawKit::ellipse(cr, x, y + r * 0.55, r * 0.8, r * 0.22);
    DrawKit::setColor(cr, Rgb{0, 0, 0}, 0.18);
    cairo_fill(cr);
    switch (prop.theme) {
    case 1:
        // Theme 1: kind 2 is a bush with three small dots across it in alternating pink and
        // yellow; the others are a trunk under a round crown.
        if (prop.kind == 2) { // flower bush
            DrawKit::blob(cr, x, y + r * 0.1, r * 0.7, r * 0.5, 0.12, 5, 0.3);
            DrawKit::paint(cr, land.prop.lighter(0.15), 3);
            for (int i = 0; i < 3; ++i) {
                DrawKit::ellipse(cr, x - r * 0.35 + i * r * 0.35, y - r * 0.1 + (i % 2) * r * 0.2, r * 0.12, r * 0.12);
                DrawKit::paintFlat(cr, i % 2 ? Rgb::hex(0xff8fb8) : Rgb::hex(0xffe066), 1.5);
            }
        } else { // round tree
            DrawKit::roundedRect(cr, x - r * 0.12, y - r * 0.1, r * 0.24, r * 0.6, r * 0.08);
            DrawKit::paint(cr, land.propDark, 3);
            DrawKit::blob(cr, x, y - r * 0.45, r * 0.62, r * 0.58, 0.1, 6, prop.kind);
            DrawKit::paint(cr, land.prop, 3);
        }
        break;
    case 2:
        if (prop.kind == 2) { // dune rock
            DrawKit::blob(cr, x, y + r * 0.15, r * 0.6, r * 0.38, 0.15, 4, 0.7);
            DrawKit::paint(cr, land.propDark, 3);
        } else { // cactus
            DrawKit::roundedRect(cr, x - r * 0.15, y - r * 0.7, r * 0.3, r * 1.2, r * 0.15);
            DrawKit::paint(cr, land.prop, 3);
            DrawKit::roundedRect(cr, x - r * 0.5, y - r * 0.35, r * 0.22, r * 0.5, r * 0.11);
            DrawKit::paint(cr, land.prop, 3);
            DrawKit::roundedRect(cr, x + r * 0.28, y - r * 0.55, r * 0.22, r * 0.45, r * 0.11);
            DrawKit::paint(cr, land.prop, 3);
        }
        break;
    case 3:
        if (prop.kind == 2) { // snowman-ish mound
            DrawKit::blob(cr, x, y + r * 0.1, r * 0.65, r * 0.42, 0.1, 5, 0.2);
            DrawKit::paint(cr, Rgb::hex(0xffffff), 3);
        } else { // pine with snow
            // Three triangles from the top down, each 0.38 r lower and 0.16 r wider on each side
            // than the last, painted in turn so lower tiers overlap upper ones; the white ellipse
            // near the tip is the snow cap.
            for (int tier = 0; tier < 3; ++tier) {
                const double top = y - r * 0.95 + tier * r * 0.38;
                const double half = r * (0.32 + tier * 0.16);
                cairo_move_to(cr, x, top);
                cairo_line_to(cr, x + half, top + r * 0.55);
                cairo_line_to(cr, x - half, top + r * 0.55);
                cairo_close_path(cr);
                DrawKit::paint(cr, land.prop, 3);
            }
            DrawKit::ellipse(cr, x, y - r * 0.85, r * 0.16, r * 0.1);
            DrawKit::paintFlat(cr, Rgb{1, 1, 1}, 2);
        }
        break;
    default:
        if (prop.kind == 2) { // lava pool
            DrawKit::blob(cr, x, y + r * 0.2, r * 0.7, r * 0.35, 0.15, 5, 0.4);
            DrawKit::paint(cr, land.propDark, 3);
            DrawKit::glow(cr, x, y + r * 0.2, r * 0.6, Rgb::hex(0xffd04a), 0.5);
        } else { // dark rock with glowing cracks
            DrawKit::blob(cr, x, y - r * 0.1, r * 0.6, r * 0.55, 0.2, 5, prop.kind * 0.8);
            DrawKit::paint(cr, land.prop, 3);
            cairo_move_to(cr, x - r * 0.2, y - r * 0.4);
            cairo_line_to(cr, x, y - r * 0.1);
            cairo_line_to(cr, x - r * 0.1, y + r * 0.2);
            DrawKit::stroke(cr, land.propDark, 2.5);
        }
        break;
    }
}

// Paints the page whose left edge is map x x0. The translation lets everything be drawn in map
// coordinates, so the shared plan and the seeded patches land at the same map spot on whichever
// page shows them.
void paintPage(cairo_t* cr, const MapPlan& plan, double x0)
{
    cairo_translate(cr, -x0, 0);
    for (int theme = 1; theme <= 4; ++theme) {
        const Land land = landOf(theme);
        cairo_save(cr);
        // The theme's strip with wavy borders.
        const double top = -4, bottom = kPageHeight + 4;
        // Outlines the theme's strip: down its right seam, back up the left one, with theme 1's
        // left side and theme 4's right side pushed outside the map. Sampling every 8 points from
        // 4 above the page to 4 below it (-4, 4, ... 644) keeps the clip covering every row.
        cairo_move_to(cr, theme == 1 ? x0 - 10 : boundary(theme - 1, top), top);
        if (theme < 4) {
            for (double y = top; y <= bottom; y += 8)
                cairo_line_to(cr, boundary(theme, y), y);
        } else {
            cairo_line_to(cr, kPageWidth * kPages + 10, top);
            cairo_line_to(cr, kPageWidth * kPages + 10, bottom);
        }
        if (theme > 1) {
            for (double y = bottom; y >= top; y -= 8)
                cairo_line_to(cr, boundary(theme - 1, y), y);
        } else {
            cairo_line_to(cr, x0 - 10, bottom);
        }
        cairo_close_path(cr);
        // The clip confines the base fill and all patches and dots to this land, so blobs near a
        // seam are cut along its wavy edge; cairo_save above lets cairo_restore drop the clip
        // before the next theme.
        cairo_clip(cr);
        DrawKit::setColor(cr, land.base);
        cairo_paint(cr);
        // Seeded per theme and restarted on every page, so each page draws the identical patch
        // sequence; the range draws happen before the off-page tests, so skipping a patch never
        // shifts the ones after it.
        Lcg random(static_cast<uint32_t>(theme) * 131u + 7u);
        const double from = kThemeStart[theme - 1] - 60, to = kThemeStart[theme] + 60;
        // One patch per 40 points of the land's extent plus 60 either side; theme 1 spans -60 to
        // 1680, giving 43 patches and 129 dots.
        const int patches = static_cast<int>((to - from) / 40);
        for (int i = 0; i < patches; ++i) {
            const double px = random.range(from, to), py = random.range(0, kPageHeight);
            const double rx = random.range(40, 110), ry = random.range(25, 60), turn = random.range(0, 6);
            // Skips only patches whose full width misses the page, so a patch across a page edge
            // is drawn on both pages and its halves meet.
            if (px + rx < x0 || px - rx > x0 + kPageWidth)
                continue;
            DrawKit::blob(cr, px, py, rx, ry, 0.1, 4, turn);
            DrawKit::setColor(cr, land.patch, 0.85);
            cairo_fill(cr);
        }
        for (int i = 0; i < patches * 3; ++i) {
            const double px = random.range(from, to), py = random.range(0, kPageHeight);
            if (px < x0 - 10 || px > x0 + kPageWidth + 10)
                continue;
            DrawKit::ellipse(cr, px, py, 3, 2);
            DrawKit::setColor(cr, land.detail, 0.6);
            cairo_fill(cr);
        }
        cairo_restore(cr);
    }
    // Dark seams where the lands meet.
    for (int theme = 1; theme < 4; ++theme) {
        // Seams wholly off this page are skipped; the 60-point slack exceeds the 52-point wave.
        if (kThemeStart[theme] + 60 < x0 || kThemeStart[theme] - 60 > x0 + kPageWidth)
            continue;
        // Traces the seam at the same y samples as the strip edges above, so the ink line follows
        // the join exactly.
        cairo_move_to(cr, boundary(theme, -4), -4);
        for (double y = 4; y <= kPageHeight + 4; y += 8)
            cairo_line_to(cr, boundary(theme, y), y);
        DrawKit::stroke(cr, DrawKit::ink(), 3);
    }
    // Copies before sorting because the plan is shared and const; drawing in order of y puts lower
    // props over the ones behind them.
    std::vector<Prop> sorted = plan.props;
    std::sort(sorted.begin(), sorted.end(), [](const Prop& a, const Prop& b) { return a.y < b.y; });
    // The 1.2 size margin admits props whose drawing crosses the page edge, so both pages draw
    // them.
    for (const Prop& prop : sorted)
        if (prop.x + prop.size * 1.2 > x0 && prop.x - prop.size * 1.2 < x0 + kPageWidth)
            paintProp(cr, prop);
}

void paintCloud(cairo_t* cr, double w, double h, int variant)
{
    // Each variant has its own seed, so the four banks differ.
    Lcg random(static_cast<uint32_t>(variant) * 53u + 3u);
    // A bank of overlapping puffs: one outline around the whole bank, a
    // shaded base and lighter puffs on top. Banks stand 480 points apart and
    // are wider than that, each drawn over the one on its left: the left side
    // is puffy and stays inside the picture, the rest is solid up to the
    // right edge, so a bank's puffs always lie over its neighbour's solid part.
    std::vector<std::array<double, 3>> puffs;
    // Each puff centre lies at least r + 8 from the left edge, so no puff leaves the picture
    // there, and at most 0.8 w from it; for the 600-wide banks that is x ≤ 480, matching their
    // spacing.
    for (int i = 0; i < 30; ++i) {
        const double r = random.range(90, 140);
        puffs.push_back({random.range(r + 8, w * 0.8), random.range(-20, h + 20), r});
    }
    // Builds the bank path: every puff circle as its own sub-path plus a rectangle from 0.2 w to
    // 20 past the right edge, all wound the same way so the fill covers their union. grow is 0 in
    // both calls.
    auto bank = [&](double grow) {
        for (const auto& p : puffs) {
            cairo_new_sub_path(cr);
            cairo_arc(cr, p[0], p[1], p[2] + grow, 0, 2 * M_PI);
        }
        cairo_rectangle(cr, w * 0.2, -20, w * 0.8 + 20, h + 40);
    };
    // Stroking first and filling the same path second leaves only the outer 4 points of the 8-wide
    // stroke showing, one outline round the whole bank, since the fill hides every stroke that
    // falls inside it.
    bank(0);
    DrawKit::setColor(cr, Rgb::hex(0x9fb2c8));
    cairo_set_line_width(cr, 8);
    cairo_stroke(cr);
    bank(0);
    DrawKit::setColor(cr, Rgb::hex(0xdfe8f2));
    cairo_fill(cr);
    for (const auto& p : puffs) {
        // Each highlight, 0.7 r across and offset 0.2 r up and left, reaches at most about 0.98 r
        // from the puff centre, so it stays inside its own puff.
        DrawKit::ellipse(cr, p[0] - p[2] * 0.2, p[1] - p[2] * 0.2, p[2] * 0.7, p[2] * 0.7);
        DrawKit::setColor(cr, Rgb{1, 1, 1}, 0.55);
        cairo_fill(cr);
    }
}

// Stage points: a round plate, by kind.
void paintStage(cairo_t* cr, double w, double h, const Rgb& plate, int emblem, bool missionStar)
{
    // On 64-point pictures r is 25.6 and cy is 35, so the shadow's lowest point, cy + 1.05 r ≈
    // 61.9, still fits inside.
    const double cx = w / 2, cy = h / 2 + 3, r = w * 0.4;
    DrawKit::ellipse(cr, cx, cy + r * 0.35, r * 1.05, r * 0.7);
    DrawKit::setColor(cr, Rgb{0, 0, 0}, 0.25);
    cairo_fill(cr);
    DrawKit::ellipse(cr, cx, cy, r, r);
    DrawKit::paint(cr, plate, 3.5);
    DrawKit::ellipse(cr, cx, cy, r * 0.68, r * 0.68);
    DrawKit::setColor(cr, plate.lighter(0.35));
    cairo_fill(cr);
    // emblem 0 to 2 picks flag, gate and clock; any other value draws the cup used by the wood,
    // silver and gold plates.
    switch (emblem) {
    case 0: // flag: a plain adventure level
        cairo_move_to(cr, cx - r * 0.2, cy + r * 0.4);
        cairo_line_to(cr, cx - r * 0.2, cy - r * 0.45);
        DrawKit::stroke(cr, DrawKit::ink(), 3);
        cairo_move_to(cr, cx - r * 0.2, cy - r * 0.45);
        cairo_line_to(cr, cx + r * 0.4, cy - r * 0.25);
        cairo_line_to(cr, cx - r * 0.2, cy - r * 0.05);
        cairo_close_path(cr);
        DrawKit::paintFlat(cr, Rgb::hex(0xff5a4a), 2);
        break;
    case 1: // gate
        DrawKit::roundedRect(cr, cx - r * 0.42, cy - r * 0.4, r * 0.84, r * 0.8, r * 0.3);
        DrawKit::paintFlat(cr, Rgb::hex(0x9a6a3a), 2.5);
        cairo_move_to(cr, cx, cy - r * 0.4);
        cairo_line_to(cr, cx, cy + r * 0.4);
        DrawKit::stroke(cr, DrawKit::ink(), 2);
        break;
    case 2: // clock: a timed boss level
        DrawKit::ellipse(cr, cx, cy, r * 0.45, r * 0.45);
        DrawKit::paintFlat(cr, Rgb{1, 1, 1}, 2.5);
        cairo_move_to(cr, cx, cy - r * 0.3);
        cairo_line_to(cr, cx, cy);
        cairo_line_to(cr, cx + r * 0.22, cy + r * 0.1);
        DrawKit::stroke(cr, DrawKit::ink(), 2.5);
        break;
    default: { // cup
        cairo_move_to(cr, cx - r * 0.4, cy - r * 0.4);
        cairo_line_to(cr, cx + r * 0.4, cy - r * 0.4);
        cairo_curve_to(cr, cx + r * 0.4, cy + r * 0.1, cx + r * 0.15, cy + r * 0.15, cx + r * 0.1, cy + r * 0.2);
        cairo_line_to(cr, cx + r * 0.25, cy + r * 0.45);
        cairo_line_to(cr, cx - r * 0.25, cy + r * 0.45);
        cairo_line_to(cr, cx - r * 0.1, cy + r * 0.2);
        cairo_curve_to(cr, cx - r * 0.15, cy + r * 0.15, cx - r * 0.4, cy + r * 0.1, cx - r * 0.4, cy - r * 0.4);
        cairo_close_path(cr);
        DrawKit::paint(cr, plate.lighter(0.1), 2.5);
        break;
    }
    }
    if (missionStar) {
        // The star sits at the plate's upper right, its centre 0.78 r right of and 0.7 r above the
        // plate centre.
        DrawKit::star(cr, cx + r * 0.78, cy - r * 0.7, r * 0.38, r * 0.17, 5, -M_PI / 2);
        DrawKit::paintFlat(cr, Rgb::hex(0xffd23c), 2.5);
    }
}

// A route through points of the picture (cairo y).
void paintRoute(cairo_t* cr, const std::vector<std::pair<double, double>>& points)
{
    // Each stroke consumes the path, so it is traced three times: a 17-wide ink band, an 11-wide
    // pale band over it leaving 3 points of ink each side, then a 4-wide dashed centre line.
    // points must not be empty, since front() is read.
    auto trace = [&] {
        cairo_move_to(cr, points.front().first, points.front().second);
        for (size_t i = 1; i < points.size(); ++i)
            cairo_line_to(cr, points[i].first, points[i].second);
    };
    // Round caps reach half the band width, 8.5 points, past each end, inside the 12-point margin
    // the route pictures leave.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    trace();
    DrawKit::stroke(cr, DrawKit::ink(), 17);
    trace();
    DrawKit::stroke(cr, Rgb::hex(0xf7e0a8), 11);
    const double dashes[] = {10, 12};
    // Dashes of 10 on and 12 off, begun 4 points into the pattern; the dash is cleared afterwards
    // so later strokes on this context are solid.
    cairo_set_dash(cr, dashes, 2, 4);
    trace();
    DrawKit::stroke(cr, Rgb::hex(0xd9893a), 4);
    cairo_set_dash(cr, nullptr, 0, 0);
}

// Draws a trophy on a wooden base: stem, two handle half-rings, then the bowl over them, with a
// star or a round gem on the bowl.
void paintTrophy(cairo_t* cr, double w, double h, const Rgb& cup, const Rgb& gem, bool star)
{
    const double cx = w / 2;
    DrawKit::roundedRect(cr, cx - w * 0.28, h * 0.78, w * 0.56, h * 0.16, 5);
    DrawKit::paint(cr, Rgb::hex(0x8a5a32), 3);
    cairo_move_to(cr, cx - w * 0.1, h * 0.78);
    cairo_line_to(cr, cx - w * 0.06, h * 0.56);
    cairo_line_to(cr, cx + w * 0.06, h * 0.56);
    cairo_line_to(cr, cx + w * 0.1, h * 0.78);
    cairo_close_path(cr);
    DrawKit::paint(cr, cup, 3);
    // The left handle is the left half of a circle (angles π/2 to 3π/2) and the right handle the
    // right half; the bowl painted afterwards covers their inner ends.
    cairo_arc(cr, cx - w * 0.3, h * 0.3, w * 0.12, M_PI / 2, 3 * M_PI / 2);
    DrawKit::stroke(cr, DrawKit::ink(), 8);
    cairo_arc(cr, cx + w * 0.3, h * 0.3, w * 0.12, -M_PI / 2, M_PI / 2);
    DrawKit::stroke(cr, DrawKit::ink(), 8);
    cairo_move_to(cr, cx - w * 0.32, h * 0.12);
    cairo_line_to(cr, cx + w * 0.32, h * 0.12);
    cairo_curve_to(cr, cx + w * 0.32, h * 0.5, cx + w * 0.12, h * 0.58, cx, h * 0.58);
    cairo_curve_to(cr, cx - w * 0.12, h * 0.58, cx - w * 0.32, h * 0.5, cx - w * 0.32, h * 0.12);
    cairo_close_path(cr);
    DrawKit::paint(cr, cup, 3.5);
    if (star) {
        DrawKit::star(cr, cx, h * 0.32, w * 0.14, w * 0.06, 5, -M_PI / 2);
        DrawKit::paintFlat(cr, gem, 2);
    } else {
        DrawKit::ellipse(cr, cx, h * 0.32, w * 0.08, w * 0.08);
        DrawKit::paintFlat(cr, gem, 2);
    }
}

// turn rotates all four sails about the hub at (0.5 w, 0.4 h); the sails stand 90 degrees apart
// and alternate colour, so a quarter turn swaps their colours.
void paintWindmill(cairo_t* cr, double w, double h, double turn)
{
    cairo_move_to(cr, w * 0.42, h * 0.45);
    cairo_line_to(cr, w * 0.58, h * 0.45);
    cairo_line_to(cr, w * 0.66, h * 0.95);
    cairo_line_to(cr, w * 0.34, h * 0.95);
    cairo_close_path(cr);
    DrawKit::paint(cr, Rgb::hex(0xf4e1c1), 3);
    DrawKit::roundedRect(cr, w * 0.45, h * 0.78, w * 0.1, h * 0.17, 4);
    DrawKit::paintFlat(cr, Rgb::hex(0x8a5a32), 2);
    for (int i = 0; i < 4; ++i) {
        const double a = turn + i * M_PI / 2;
        cairo_save(cr);
        cairo_translate(cr, w * 0.5, h * 0.4);
        cairo_rotate(cr, a);
        DrawKit::roundedRect(cr, -w * 0.06, -h * 0.38, w * 0.12, h * 0.34, 4);
        DrawKit::paintFlat(cr, i % 2 ? Rgb::hex(0xff7b6b) : Rgb{1, 1, 1}, 2.5);
        cairo_restore(cr);
    }
    DrawKit::ellipse(cr, w * 0.5, h * 0.4, w * 0.06, w * 0.06);
    DrawKit::paintFlat(cr, Rgb::hex(0xffd23c), 2);
}

void paintBalloon(cairo_t* cr, double w, double h, const Rgb& color)
{
    DrawKit::ellipse(cr, w / 2, h * 0.36, w * 0.4, h * 0.32);
    DrawKit::paint(cr, color, 3);
    cairo_move_to(cr, w * 0.32, h * 0.62);
    cairo_line_to(cr, w * 0.42, h * 0.8);
    cairo_move_to(cr, w * 0.68, h * 0.62);
    cairo_line_to(cr, w * 0.58, h * 0.8);
    DrawKit::stroke(cr, DrawKit::ink(), 2);
    DrawKit::roundedRect(cr, w * 0.38, h * 0.8, w * 0.24, h * 0.15, 3);
    DrawKit::paint(cr, Rgb::hex(0x9a6a3a), 2.5);
}

void paintShadow(cairo_t* cr, double w, double h)
{
    DrawKit::ellipse(cr, w / 2, h / 2, w * 0.4, h * 0.3);
    DrawKit::setColor(cr, Rgb{0, 0, 0}, 0.22);
    cairo_fill(cr);
}

void paintFlag(cairo_t* cr, double w, double h, double phase)
{
    cairo_move_to(cr, w * 0.2, h * 0.95);
    cairo_line_to(cr, w * 0.2, h * 0.06);
    DrawKit::stroke(cr, DrawKit::ink(), 4);
    const double wave = std::sin(phase * 2 * M_PI) * h * 0.06;
    cairo_move_to(cr, w * 0.2, h * 0.08);
    cairo_curve_to(cr, w * 0.45, h * 0.08 - wave, w * 0.7, h * 0.08 + wave, w * 0.92, h * 0.1);
    cairo_line_to(cr, w * 0.92, h * 0.48);
    cairo_curve_to(cr, w * 0.7, h * 0.46 + wave, w * 0.45, h * 0.46 - wave, w * 0.2, h * 0.46);
    cairo_close_path(cr);
    DrawKit::paint(cr, Rgb::hex(0xff5a4a), 3);
    DrawKit::star(cr, w * 0.52, h * 0.27, w * 0.12, w * 0.05, 5, -M_PI / 2 + phase);
    DrawKit::paintFlat(cr, Rgb::hex(0xffe066), 1.5);
}

} // namespace

// The order of the pushes fixes the sheet order: basemap1 holds pages 1 to 4, basemap2 pages 5 to
// 7 and the clouds, and LevelSel01 the rest.
void LevelMapArt::addSheets(std::vector<SheetLayout>& sheets, const LevelTable& levels)
{
    // Each page painter captures this shared pointer, so the plan stays alive for as long as
    // SheetLayout keeps those painters.
    std::shared_ptr<MapPlan> plan = planOf(levels);
    SheetLayout first, second;
    first.path = "Themes/LevelSelect/basemap1-hd";
    second.path = "Themes/LevelSelect/basemap2-hd";
    for (int page = 1; page <= kPages; ++page) {
        char name[40];
        // Page 1 is named stagemap_1-10.png and each later page p stagemap_(p-1)1-(10p).png, e.g.
        // page 3 gives stagemap_21-30.png.
        if (page == 1)
            std::snprintf(name, sizeof(name), "stagemap_%d-%d.png", 1, 10);
        else
            std::snprintf(name, sizeof(name), "stagemap_%d1-%d.png", page - 1, 10 * page);
        const double x0 = kPageWidth * (page - 1);
        (page <= 4 ? first : second).add(name, kPageWidth, kPageHeight, [plan, x0](cairo_t* cr, double, double) {
            paintPage(cr, *plan, x0);
        });
    }
    // The clouds are 600 by 640, wider than the 480-point spacing described in paintCloud.
    for (int variant = 1; variant <= 4; ++variant)
        second.add("stagemap_cloud_" + std::to_string(variant) + ".png", 600, 640,
                   [variant](cairo_t* cr, double w, double h) { paintCloud(cr, w, h, variant); });
    sheets.push_back(std::move(first));
    sheets.push_back(std::move(second));

    SheetLayout batch;
    batch.path = "Themes/LevelSelect/LevelSel01-hd";
    struct StageLook {
        const char* name;
        uint32_t plate;
        int emblem;
        bool star;
    };
    const StageLook looks[] = {
        {"stagepoint_adv.png", 0x5fc4f0, 0, false},         {"stagepoint_gate.png", 0xb58cf0, 1, false},
        {"stagepoint_boss.png", 0xff7b5a, 2, false},        {"stagepoint_wood.png", 0xc98a4e, 3, false},
        {"stagepoint_silver.png", 0xc9d4de, 3, false},      {"stagepoint_gold.png", 0xffc83c, 3, false},
        {"stagepoint_mission_wood.png", 0xc98a4e, 3, true}, {"stagepoint_mission_silver.png", 0xc9d4de, 3, true},
        {"stagepoint_mission_gold.png", 0xffc83c, 3, true},
    };
    for (const StageLook& look : looks)
        batch.add(look.name, 64, 64, [look](cairo_t* cr, double w, double h) {
            paintStage(cr, w, h, Rgb::hex(look.plate), look.emblem, look.star);
        });
    // Each route picture is centred where the map code puts it, so it is as
    // large as twice the farthest point of the route from that centre.
    for (size_t a = 1; a < levels.levels().size(); ++a) {
        const int from = static_cast<int>(a);
        // cx is the middle of page from/10 + 1, or for every tenth level the seam between two
        // pages, where that route leaves one page for the next. E.g. from 3 gives 480, from 15
        // gives 1440 and from 10 gives 960.
        const double cx = from % 10 == 0 ? kPageWidth * (from / 10) : kPageWidth * (from / 10) + kPageWidth / 2;
        const double cy = kPageHeight / 2.0;
        // route keeps MapRoute's own y, as planOf receives it, and is flipped when painted.
        const std::vector<MapRoute::Point> route = MapRoute::between(levels, from);
        double reachX = 0, reachY = 0;
        for (const MapRoute::Point& point : route) {
            reachX = std::max(reachX, std::fabs(point.first - cx));
            reachY = std::max(reachY, std::fabs(point.second - cy));
        }
        // Twice the reach plus 12 points each side for the band, rounded down to an even size by
        // clearing the low bit; e.g. a reach of 150.6 gives 325.2, cut to 325 and then 324.
        const int w = static_cast<int>(2 * reachX + 24) & ~1;
        const int h = static_cast<int>(2 * reachY + 24) & ~1;
        char name[40];
        std::snprintf(name, sizeof(name), "route_%d-%d.png", from, from + 1);
        // Captures route, cx and cy by value; each point is shifted so cx lands on the picture's
        // centre and flipped so that cy lands at ph/2.
        batch.add(name, w, h, [=](cairo_t* cr, double pw, double ph) {
            std::vector<std::pair<double, double>> points;
            for (const MapRoute::Point& point : route)
                points.emplace_back(point.first - cx + pw / 2, ph / 2 - (point.second - cy));
            paintRoute(cr, points);
        });
    }
    batch.add("stagemap_local.png", 80, 80, [](cairo_t* cr, double w, double h) {
        DrawKit::ellipse(cr, w / 2, h / 2, w * 0.4, h * 0.4);
        DrawKit::setColor(cr, Rgb::hex(0xffe066), 0.35);
        // fill_preserve keeps the circle path so the stroke after it can draw the rim.
        cairo_fill_preserve(cr);
        DrawKit::stroke(cr, Rgb::hex(0xffd23c), 6);
    });
    batch.add("map_theend.png", 220, 110, [](cairo_t* cr, double w, double h) {
        DrawKit::roundedRect(cr, 8, 16, w - 16, h - 32, 18);
        DrawKit::paint(cr, Rgb::hex(0xff7b5a), 4);
        DrawKit::outlinedText(cr, "大结局", w / 2, h / 2, 40, Rgb::hex(0xfff2a0));
    });
    // Five windmill frames turning 18 degrees apart, from π/10 to π/2.
    for (int frame = 1; frame <= 5; ++frame)
        batch.add("stageani_1_" + std::to_string(frame) + ".png", 110, 140,
                  [frame](cairo_t* cr, double w, double h) { paintWindmill(cr, w, h, frame * M_PI / 10); });
    batch.add("stageani_2_2.png", 120, 120, [](cairo_t* cr, double w, double h) {
        // Ten triangular rays 36 degrees apart around the centre, each from 0.22 w out to 0.46 w.
        for (int i = 0; i < 10; ++i) {
            cairo_save(cr);
            cairo_translate(cr, w / 2, h / 2);
            cairo_rotate(cr, i * M_PI / 5);
            cairo_move_to(cr, -8, -w * 0.22);
            cairo_line_to(cr, 0, -w * 0.46);
            cairo_line_to(cr, 8, -w * 0.22);
            cairo_close_path(cr);
            DrawKit::paintFlat(cr, Rgb::hex(0xffb23c), 2.5);
            cairo_restore(cr);
        }
    });
    batch.add("stageani_2_1.png", 70, 70, [](cairo_t* cr, double w, double h) {
        DrawKit::ellipse(cr, w / 2, h / 2, w * 0.42, h * 0.42);
        DrawKit::paint(cr, Rgb::hex(0xffd23c), 3);
        DrawKit::eye(cr, w * 0.38, h * 0.45, 5);
        DrawKit::eye(cr, w * 0.62, h * 0.45, 5);
        DrawKit::mouth(cr, w / 2, h * 0.64, w * 0.3, 1);
    });
    // paintShadow already has the painter's parameters, so it is passed without a lambda.
    batch.add("stageani_3_3.png", 80, 30, paintShadow);
    batch.add("stageani_3_4.png", 90, 120,
              [](cairo_t* cr, double w, double h) { paintBalloon(cr, w, h, Rgb::hex(0xff8fb8)); });
    batch.add("stageani_3_5.png", 80, 30, paintShadow);
    batch.add("stageani_3_6.png", 90, 120,
              [](cairo_t* cr, double w, double h) { paintBalloon(cr, w, h, Rgb::hex(0x7fc4ff)); });
    batch.add("stageani_3_1.png", 70, 80, [](cairo_t* cr, double w, double h) {
        cairo_move_to(cr, w / 2, h * 0.4);
        cairo_line_to(cr, w / 2, h * 0.95);
        DrawKit::stroke(cr, DrawKit::ink(), 5);
        DrawKit::roundedRect(cr, w * 0.08, h * 0.08, w * 0.84, h * 0.36, 6);
        DrawKit::paint(cr, Rgb::hex(0xc98a4e), 3);
        DrawKit::outlinedText(cr, "雪原", w / 2, h * 0.26, 18, Rgb{1, 1, 1});
    });
    batch.add("stageani_3_2.png", 70, 70, [](cairo_t* cr, double w, double h) {
        DrawKit::ellipse(cr, w / 2, h * 0.62, w * 0.3, h * 0.3);
        DrawKit::paint(cr, Rgb{1, 1, 1}, 3);
        DrawKit::ellipse(cr, w / 2, h * 0.3, w * 0.2, h * 0.2);
        DrawKit::paint(cr, Rgb{1, 1, 1}, 3);
        DrawKit::eye(cr, w * 0.44, h * 0.28, 3);
        DrawKit::eye(cr, w * 0.56, h * 0.28, 3);
        DrawKit::ellipse(cr, w / 2, h * 0.36, 4, 3);
        DrawKit::paintFlat(cr, Rgb::hex(0xff8a3c), 1.5);
    });
    batch.add("stageani_4.png", 220, 130, [](cairo_t* cr, double w, double h) {
        DrawKit::glow(cr, w / 2, h / 2, w * 0.48, Rgb::hex(0xff7a2f), 0.8);
        DrawKit::glow(cr, w / 2, h / 2, w * 0.25, Rgb::hex(0xffd04a), 0.8);
    });
    for (int frame = 1; frame <= 3; ++frame)
        batch.add("stageani_5_" + std::to_string(frame) + ".png", 90, 110,
                  [frame](cairo_t* cr, double w, double h) { paintFlag(cr, w, h, frame / 3.0); });
    struct TrophyLook {
        const char* name;
        uint32_t gem;
        bool star;
    };
    const TrophyLook trophies[] = {{"themeaward_cup.png", 0xff5a4a, false},
                                   {"themeaward_cup_clear.png", 0x5fc4f0, false},
                                   {"themeaward_cup_mission.png", 0xff5a4a, true},
                                   {"themeaward_cup_clearandmission.png", 0x5fc4f0, true}};
    for (const TrophyLook& look : trophies)
        batch.add(look.name, 90, 100, [look](cairo_t* cr, double w, double h) {
            paintTrophy(cr, w, h, Rgb::hex(0xffc83c), Rgb::hex(look.gem), look.star);
        });
    // One dome per theme, its glass a lightened tint of that theme's patch colour at 30 percent
    // opacity.
    for (int theme = 1; theme <= 4; ++theme)
        batch.add("themeaward_cover_" + std::to_string(theme) + ".png", 120, 130,
                  [theme](cairo_t* cr, double w, double h) {
                      // A glass dome over the trophy, tinted by its land.
                      cairo_move_to(cr, w * 0.1, h * 0.88);
                      cairo_line_to(cr, w * 0.1, h * 0.4);
                      // Angles π to 2π run over the top of the circle in cairo's downward y,
                      // forming the dome's roof; the white highlight below is a smaller arc from π
                      // to 1.35π on its upper left.
                      cairo_arc(cr, w / 2, h * 0.4, w * 0.4, M_PI, 2 * M_PI);
                      cairo_line_to(cr, w * 0.9, h * 0.88);
                      cairo_close_path(cr);
                      DrawKit::setColor(cr, landOf(theme).patch.lighter(0.5), 0.3);
                      cairo_fill_preserve(cr);
                      DrawKit::stroke(cr, DrawKit::ink(), 3);
                      cairo_move_to(cr, w * 0.24, h * 0.5);
                      cairo_arc(cr, w / 2, h * 0.4, w * 0.3, M_PI, 1.35 * M_PI);
                      DrawKit::stroke(cr, Rgb{1, 1, 1}, 4);
                      DrawKit::roundedRect(cr, w * 0.04, h * 0.86, w * 0.92, h * 0.12, 5);
                      DrawKit::paint(cr, Rgb::hex(0x8a5a32), 3);
                  });
    sheets.push_back(std::move(batch));
}
