/*
 * Paints the battle-ground pictures and roads for themes 1 to 4. groundOf maps a theme number to
 * five colours, and any number other than 2, 3 or 4 falls back to the default palette. paintGround
 * fills the base colour, then scatters patches, optional glows and small details, all from one
 * generator seeded by the theme. addSheets registers one BG.png per theme whose callback calls
 * paintGround. paintRoad is a separate call that strokes a polyline in the theme's road colours.
 */
#include "ThemeArt.h"

#include "DrawKit.h"
#include "SheetLayout.h"

#include <cmath>
#include <string>

namespace {

// The five colours of a theme: base fill, ground patches, small details, road body and road edge.
struct Ground {
    Rgb base;
    Rgb patch;
    Rgb detail;
    Rgb road;
    Rgb roadEdge;
};

Ground groundOf(int theme)
{
    switch (theme) {
    case 2: return {Rgb::hex(0xf2d48f), Rgb::hex(0xe8c275), Rgb::hex(0xc98f4e), Rgb::hex(0xd9a066), Rgb::hex(0x9a6434)};
    case 3: return {Rgb::hex(0xe6f2ff), Rgb::hex(0xd2e6fa), Rgb::hex(0xa9c8ea), Rgb::hex(0xb4c7e0), Rgb::hex(0x6d8fb8)};
    case 4: return {Rgb::hex(0x5a4548), Rgb::hex(0x4a383c), Rgb::hex(0xff7a2f), Rgb::hex(0x8a7068), Rgb::hex(0x2e2226)};
    default: return {Rgb::hex(0x8fd86a), Rgb::hex(0x7ccc5a), Rgb::hex(0x4fa83a), Rgb::hex(0xedd39a), Rgb::hex(0xb08a55)};
    }
}

// Draws one detail at (x, y) using the shared generator. The number of draws it takes depends on
// the theme and, for the default, on whether a flower is added, so every later detail's position
// depends on it.
void paintDetail(cairo_t* cr, int theme, double x, double y, Lcg& random, const Ground& ground)
{
    switch (theme) {
    case 2:
        DrawKit::ellipse(cr, x, y, random.range(3, 7), random.range(2, 4));
        DrawKit::paintFlat(cr, ground.detail, 1.5);
        break;
    case 3:
        DrawKit::star(cr, x, y, random.range(3, 6), 1.5, 4, random.unit());
        DrawKit::setColor(cr, Rgb{1, 1, 1}, 0.9);
        cairo_fill(cr);
        break;
    case 4:
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + random.range(-18, 18), y + random.range(6, 14));
        cairo_line_to(cr, x + random.range(-18, 18), y + random.range(16, 26));
        DrawKit::stroke(cr, ground.detail, 2.5);
        break;
    default:
        // Three blades whose roots sit 3 apart and whose tips sit 5 apart, stroked together. When
        // unit() is below 0.25 a yellow or pink dot is added beside them, which takes one more
        // draw for its colour.
        for (int i = -1; i <= 1; ++i) {
            cairo_move_to(cr, x + i * 3, y);
            cairo_line_to(cr, x + i * 5, y - random.range(6, 10));
        }
        DrawKit::stroke(cr, ground.detail, 2);
        if (random.unit() < 0.25) {
            DrawKit::ellipse(cr, x + 6, y - 8, 3, 3);
            DrawKit::paintFlat(cr, random.unit() < 0.5 ? Rgb::hex(0xffe066) : Rgb::hex(0xff8fb8), 1);
        }
    }
}

} // namespace

void ThemeArt::paintGround(cairo_t* cr, int theme, double width, double height)
{
    const Ground ground = groundOf(theme);
    DrawKit::setColor(cr, ground.base);
    cairo_paint(cr);
    // The seed is theme times 977, so theme 2 gives 1954. Patches, glows and details take from
    // this one generator in that order, so adding a draw earlier shifts everything drawn after it.
    Lcg random(static_cast<uint32_t>(theme) * 977u);
    for (int i = 0; i < 40; ++i) {
        DrawKit::blob(cr, random.range(0, width), random.range(0, height), random.range(40, 110),
                      random.range(25, 60), 0.1, 4, random.range(0, 6));
        DrawKit::setColor(cr, ground.patch, 0.8);
        cairo_fill(cr);
    }
    // Only theme 4 gets these orange glows, painted between the patches and the details.
    if (theme == 4) {
        for (int i = 0; i < 14; ++i)
            DrawKit::glow(cr, random.range(0, width), random.range(0, height), random.range(20, 45),
                          Rgb::hex(0xff5a2f), 0.35);
    }
    for (int i = 0; i < 160; ++i)
        paintDetail(cr, theme, random.range(0, width), random.range(0, height), random, ground);
}

void ThemeArt::paintRoad(cairo_t* cr, int theme, const std::vector<std::pair<double, double>>& points)
{
    // A line needs at least two points, so nothing is drawn otherwise.
    if (points.size() < 2)
        return;
    const Ground ground = groundOf(theme);
    // Builds the polyline from the first point; it is called before each of the three strokes
    // below.
    auto trace = [&]() {
        cairo_move_to(cr, points[0].first, points[0].second);
        for (size_t i = 1; i < points.size(); ++i)
            cairo_line_to(cr, points[i].first, points[i].second);
    };
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The 64-wide edge stroke goes under the 54-wide road stroke, leaving a 5-pixel border on each
    // side. A 4-wide dashed line in a darker road colour follows on top.
    trace();
    DrawKit::stroke(cr, ground.roadEdge, 64);
    trace();
    DrawKit::stroke(cr, ground.road, 54);
    trace();
    const double dashes[] = {6, 14};
    cairo_set_dash(cr, dashes, 2, 0);
    DrawKit::stroke(cr, ground.road.darker(0.88), 4);
    // Clears the dash pattern so later strokes on this context are solid.
    cairo_set_dash(cr, nullptr, 0, 0);
}

void ThemeArt::addSheets(std::vector<SheetLayout>& sheets)
{
    // Gives paths such as Themes/Theme3/BG-hd. The lambda captures theme by value, so each entry
    // paints its own ground.
    for (int theme = 1; theme <= 4; ++theme) {
        SheetLayout sheet;
        sheet.path = "Themes/Theme" + std::to_string(theme) + "/BG-hd";
        sheet.add("BG.png", kWidth, kHeight,
                  [theme](cairo_t* cr, double w, double h) { paintGround(cr, theme, w, h); });
        sheets.push_back(std::move(sheet));
    }
}
