/*
 * Paints the obstacle sheet of each theme: small (70 by 70), long (70 by 140) and big (140 by 140)
 * obstacles, treasure chests, gate bodies at rising glow, and gate smoke and fire animation
 * frames. Each entry registers a closure with the sheet that paints into a w by h box. The helpers
 * build paths and hand them to DrawKit, so shapes drawn later cover earlier ones. The theme picks
 * the colour set, the tree style, snow on rocks and houses, and whether the windmill and its sails
 * appear.
 */
#include "ObstacleArt.h"

#include "DrawKit.h"
#include "SheetLayout.h"

#include <cmath>
#include <string>

namespace {

struct ThemeColors {
    Rgb foliage;
    Rgb trunk;
    Rgb rock;
    Rgb accent;
};

// Only themes 2 to 4 have their own sets; any other number, theme 1 included, takes the default.
ThemeColors themeColors(int theme)
{
    switch (theme) {
    case 2: return {Rgb::hex(0x6fbf4a), Rgb::hex(0xb5793e), Rgb::hex(0xd9a066), Rgb::hex(0x3fb3c4)};
    case 3: return {Rgb::hex(0x3f8f6a), Rgb::hex(0x8a6a4a), Rgb::hex(0xc9dff2), Rgb::hex(0xff6f91)};
    case 4: return {Rgb::hex(0x7a5a4a), Rgb::hex(0x4a3a3a), Rgb::hex(0x5a4a5a), Rgb::hex(0xff7a2f)};
    default: return {Rgb::hex(0x5cc94a), Rgb::hex(0x9a6434), Rgb::hex(0xa8a8b8), Rgb::hex(0xff6f91)};
    }
}

// A translucent ground ellipse 8 px above the bottom edge. Obstacles draw it first so their bodies
// cover it.
void shadow(cairo_t* cr, double w, double h)
{
    DrawKit::ellipse(cr, w / 2, h - 8, w * 0.42, 7);
    DrawKit::setColor(cr, Rgb{0, 0, 0}, 0.2);
    cairo_fill(cr);
}

void balloons(cairo_t* cr, double w, double h, int theme)
{
    static const uint32_t colors[] = {0xff4f6b, 0xffd23f, 0x4a90ff};
    shadow(cr, w, h);
    const double r = w * 0.2;
    const double xs[] = {w * 0.3, w * 0.7, w * 0.5};
    const double ys[] = {h * 0.36, h * 0.34, h * 0.27};
    // Strings go first so the balloons cover their upper ends; all three meet at the basket, 10 px
    // above the bottom.
    for (int i = 0; i < 3; ++i) {
        cairo_move_to(cr, xs[i], ys[i] + r);
        cairo_line_to(cr, w / 2, h - 10);
    }
    DrawKit::stroke(cr, DrawKit::ink(), 1.5);
    for (int i = 0; i < 3; ++i) {
        DrawKit::ellipse(cr, xs[i], ys[i], r, r * 1.15);
        // Colours rotate with the theme: in theme 1 the left balloon takes colors[1], and in theme
        // 3 it takes colors[0].
        DrawKit::paint(cr, Rgb::hex(colors[(i + theme) % 3]), 3);
    }
    DrawKit::roundedRect(cr, w / 2 - 7, h - 16, 14, 10, 3);
    DrawKit::paint(cr, Rgb::hex(0x9a6434), 2.5);
}

// Draws at an explicit position instead of filling the box, so callers can place and stack
// several.
void crate(cairo_t* cr, double x, double y, double w, double h)
{
    DrawKit::roundedRect(cr, x, y, w, h, 5);
    DrawKit::paint(cr, Rgb::hex(0xd69a4e), 3.5);
    cairo_move_to(cr, x + 5, y + 5);
    cairo_line_to(cr, x + w - 5, y + h - 5);
    cairo_move_to(cr, x + w - 5, y + 5);
    cairo_line_to(cr, x + 5, y + h - 5);
    DrawKit::stroke(cr, Rgb::hex(0x8a5a2b), 4);
    DrawKit::roundedRect(cr, x + 4, y + 4, w - 8, h - 8, 3);
    DrawKit::stroke(cr, Rgb::hex(0x8a5a2b), 3);
}

void rock(cairo_t* cr, double cx, double cy, double rx, double ry, const Rgb& color, bool snowy)
{
    DrawKit::blob(cr, cx, cy, rx, ry, 0.08, 5, 1.1);
    DrawKit::paint(cr, color, 3.5);
    // The snow cap sits on the upper part of the rock, offset slightly to the left.
    if (snowy) {
        DrawKit::ellipse(cr, cx - rx * 0.1, cy - ry * 0.7, rx * 0.6, ry * 0.28);
        DrawKit::paintFlat(cr, Rgb{1, 1, 1}, 2.5);
    }
}

// A tree in the theme's manner: round crown, cactus, snowy pine or burnt snag.
void tree(cairo_t* cr, double w, double h, int theme, const ThemeColors& colors)
{
    shadow(cr, w, h);
    const double cx = w / 2;
    // Theme 2 draws a cactus with two arms and a flower, themes 3 and 4 a three-tier pine, and
    // anything else a round crown with berries.
    switch (theme) {
    case 2: {
        DrawKit::roundedRect(cr, cx - w * 0.17, h * 0.12, w * 0.34, h * 0.8, w * 0.17);
        DrawKit::paint(cr, colors.foliage, 3.5);
        DrawKit::roundedRect(cr, cx - w * 0.45, h * 0.35, w * 0.18, h * 0.3, w * 0.09);
        DrawKit::paint(cr, colors.foliage, 3);
        DrawKit::roundedRect(cr, cx + w * 0.27, h * 0.25, w * 0.18, h * 0.3, w * 0.09);
        DrawKit::paint(cr, colors.foliage, 3);
        DrawKit::ellipse(cr, cx, h * 0.13, w * 0.1, w * 0.1);
        DrawKit::paint(cr, Rgb::hex(0xff6f91), 2.5);
        break;
    }
    case 3:
    case 4: {
        DrawKit::roundedRect(cr, cx - w * 0.09, h * 0.7, w * 0.18, h * 0.24, 3);
        DrawKit::paint(cr, colors.trunk, 3);
        // Tiers are 0.32 h tall and start 0.2 h apart, so they overlap. The bottom tier (i = 2)
        // spans 0.46 h to 0.78 h with half-width 0.46 w and covers the top of the trunk at 0.7 h.
        // Each lower tier passes lighter() a larger amount and is drawn over the one above.
        for (int i = 0; i < 3; ++i) {
            const double top = h * (0.06 + i * 0.2);
            const double half = w * (0.28 + i * 0.09);
            cairo_move_to(cr, cx, top);
            cairo_line_to(cr, cx + half, top + h * 0.32);
            cairo_line_to(cr, cx - half, top + h * 0.32);
            cairo_close_path(cr);
            DrawKit::paint(cr, colors.foliage.lighter(0.06 * i), 3);
            // Theme 3 caps each tier with snow; theme 4 adds an ember dot in the accent colour
            // instead.
            if (theme == 3) {
                DrawKit::ellipse(cr, cx, top + h * 0.08, half * 0.35, h * 0.03);
                DrawKit::paintFlat(cr, Rgb{1, 1, 1}, 0);
            } else {
                DrawKit::ellipse(cr, cx + half * 0.3, top + h * 0.25, 3, 3);
                DrawKit::paintFlat(cr, colors.accent, 0);
            }
        }
        break;
    }
    default: {
        DrawKit::roundedRect(cr, cx - w * 0.1, h * 0.55, w * 0.2, h * 0.38, 4);
        DrawKit::paint(cr, colors.trunk, 3);
        DrawKit::blob(cr, cx, h * 0.33, w * 0.44, h * 0.28, 0.06, 7, 0);
        DrawKit::paint(cr, colors.foliage, 3.5);
        for (int i = 0; i < 3; ++i) {
            // Three berries at cx - 0.2 w, cx and cx + 0.2 w, with the middle one 0.08 h lower.
            DrawKit::ellipse(cr, cx - w * 0.2 + i * w * 0.2, h * (0.28 + 0.08 * (i % 2)), 4, 4);
            DrawKit::paintFlat(cr, Rgb::hex(0xff4f6b), 2);
        }
    }
    }
}

void chest(cairo_t* cr, double x, double y, double w, double h, bool heap)
{
    // The coin heap is painted before the chest so the lid and body cover its lower part.
    if (heap) {
        for (int i = 0; i < 7; ++i) {
            DrawKit::ellipse(cr, x + w * (0.15 + 0.12 * i), y + h * (0.25 + 0.05 * (i % 3)), w * 0.09, h * 0.05);
            DrawKit::paint(cr, Rgb::hex(0xffcc33), 2);
        }
    }
    DrawKit::roundedRect(cr, x, y + h * 0.35, w, h * 0.65, 6);
    DrawKit::paint(cr, Rgb::hex(0xb5652f), 3.5);
    // Starts a fresh sub-path so the arc joins no line from any current point. Angles π to 2π give
    // the upper half-disc in cairo's y-down space.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w / 2, y + h * 0.38, w / 2, M_PI, 2 * M_PI);
    cairo_close_path(cr);
    DrawKit::paint(cr, Rgb::hex(0xc8783a), 3.5);
    DrawKit::roundedRect(cr, x + w * 0.08, y + h * 0.3, w * 0.84, h * 0.12, 3);
    DrawKit::paintFlat(cr, Rgb::hex(0xffcc33), 2.5);
    DrawKit::roundedRect(cr, x + w * 0.42, y + h * 0.38, w * 0.16, h * 0.2, 3);
    DrawKit::paintFlat(cr, Rgb::hex(0xffcc33), 2.5);
    DrawKit::glow(cr, x + w * 0.3, y + h * 0.15, w * 0.2, Rgb::hex(0xfff2a0), 0.7);
}

// A stone wall with four battlements, an arched doorway and three bars. Glow 0 paints no glow;
// larger values give a stronger orange light in the doorway.
void gateBody(cairo_t* cr, double w, double h, double glow)
{
    DrawKit::roundedRect(cr, w * 0.05, h * 0.12, w * 0.9, h * 0.84, w * 0.08);
    DrawKit::paint(cr, Rgb::hex(0x8a8aa0), 4);
    for (int i = 0; i < 4; ++i) {
        DrawKit::roundedRect(cr, w * (0.05 + 0.225 * i), h * 0.02, w * 0.16, h * 0.16, 3);
        DrawKit::paint(cr, Rgb::hex(0x9a9ab0), 3);
    }
    cairo_new_sub_path(cr);
    cairo_arc(cr, w / 2, h * 0.55, w * 0.27, M_PI, 2 * M_PI);
    cairo_line_to(cr, w * 0.77, h * 0.96);
    cairo_line_to(cr, w * 0.23, h * 0.96);
    cairo_close_path(cr);
    DrawKit::paint(cr, Rgb::hex(0x6a3a2a), 3.5);
    for (int i = 1; i < 4; ++i) {
        cairo_move_to(cr, w * (0.23 + 0.135 * i), h * 0.33);
        cairo_line_to(cr, w * (0.23 + 0.135 * i), h * 0.96);
    }
    DrawKit::stroke(cr, DrawKit::ink(), 3);
    if (glow > 0)
        DrawKit::glow(cr, w / 2, h * 0.6, w * 0.3, Rgb::hex(0xff6a3c), glow);
}

SheetLayout themeSheet(int theme)
{
    // snowy changes rock caps and house colours for theme 3 only; tree() chooses the tree style
    // separately from the theme number.
    const ThemeColors colors = themeColors(theme);
    const bool snowy = theme == 3;
    SheetLayout sheet;
    sheet.path = "Themes/Theme" + std::to_string(theme) + "/Objects-hd";
    sheet.add("S1.png", 70, 70, [theme](cairo_t* cr, double w, double h) { balloons(cr, w, h, theme); });
    sheet.add("S2.png", 70, 70, [](cairo_t* cr, double w, double h) {
        shadow(cr, w, h);
        crate(cr, 8, 10, w - 16, h - 18);
    });
    // colors is captured by value, so each closure keeps its own copy of the theme's set.
    sheet.add("S3.png", 70, 70, [colors, snowy](cairo_t* cr, double w, double h) {
        shadow(cr, w, h);
        rock(cr, w / 2, h * 0.58, w * 0.4, h * 0.32, colors.rock, snowy);
    });
    sheet.add("L1.png", 70, 140, [theme, colors](cairo_t* cr, double w, double h) { tree(cr, w, h, theme, colors); });
    sheet.add("L2.png", 70, 140, [](cairo_t* cr, double w, double h) {
        shadow(cr, w, h);
        crate(cr, 6, h * 0.5, w - 12, h * 0.44);
        crate(cr, 10, h * 0.1, w - 20, h * 0.42);
    });
    sheet.add("L3.png", 70, 140, [colors, snowy](cairo_t* cr, double w, double h) {
        shadow(cr, w, h);
        rock(cr, w / 2, h * 0.75, w * 0.42, h * 0.18, colors.rock.darker(0.9), snowy);
        rock(cr, w / 2, h * 0.47, w * 0.34, h * 0.15, colors.rock, snowy);
        rock(cr, w / 2, h * 0.22, w * 0.26, h * 0.12, colors.rock.lighter(0.15), snowy);
    });
    sheet.add("B1.png", 140, 140, [theme, colors](cairo_t* cr, double w, double h) {
        shadow(cr, w, h);
        // Two trees side by side, each in its own half-size box.
        cairo_save(cr);
        cairo_translate(cr, 0, h * 0.12);
        tree(cr, w * 0.56, h * 0.88, theme, colors);
        cairo_restore(cr);
        cairo_save(cr);
        cairo_translate(cr, w * 0.42, 0);
        tree(cr, w * 0.58, h, theme, colors);
        cairo_restore(cr);
    });
    sheet.add("B2.png", 140, 140, [theme, colors, snowy](cairo_t* cr, double w, double h) {
        shadow(cr, w, h);
        // Theme 2 returns after the tower and gets no house; other themes draw a cottage whose
        // roof is white when snowy.
        if (theme == 2) {
            // Windmill tower; its sails are the separate turning frame "B21.png".
            cairo_move_to(cr, w * 0.3, h * 0.92);
            cairo_line_to(cr, w * 0.4, h * 0.3);
            cairo_line_to(cr, w * 0.6, h * 0.3);
            cairo_line_to(cr, w * 0.7, h * 0.92);
            cairo_close_path(cr);
            DrawKit::paint(cr, Rgb::hex(0xf0d8b0), 4);
            DrawKit::roundedRect(cr, w * 0.44, h * 0.7, w * 0.12, h * 0.22, 5);
            DrawKit::paintFlat(cr, Rgb::hex(0x8a5a2b), 3);
            return;
        }
        DrawKit::roundedRect(cr, w * 0.12, h * 0.45, w * 0.76, h * 0.47, 8);
        // Snowy walls use a fixed pale colour; other themes mix the cream with the theme's rock
        // colour by 0.2.
        DrawKit::paint(cr, snowy ? Rgb::hex(0xe8e0d0) : Rgb::hex(0xf4e3c0).mix(colors.rock, 0.2), 4);
        cairo_move_to(cr, w * 0.04, h * 0.5);
        cairo_line_to(cr, w * 0.5, h * 0.1);
        cairo_line_to(cr, w * 0.96, h * 0.5);
        cairo_close_path(cr);
        DrawKit::paint(cr, snowy ? Rgb{1, 1, 1} : colors.accent.darker(0.9), 4);
        DrawKit::roundedRect(cr, w * 0.42, h * 0.65, w * 0.16, h * 0.27, 6);
        DrawKit::paintFlat(cr, Rgb::hex(0x8a5a2b), 3);
        DrawKit::roundedRect(cr, w * 0.2, h * 0.58, w * 0.14, h * 0.12, 3);
        DrawKit::paintFlat(cr, Rgb::hex(0x9fe3ff), 3);
        DrawKit::roundedRect(cr, w * 0.66, h * 0.58, w * 0.14, h * 0.12, 3);
        DrawKit::paintFlat(cr, Rgb::hex(0x9fe3ff), 3);
    });
    // Only theme 2 gets the sails frame, matching its windmill tower in B2.
    if (theme == 2) {
        sheet.add("B21.png", 120, 120, [](cairo_t* cr, double w, double h) {
            for (int i = 0; i < 4; ++i) {
                cairo_save(cr);
                cairo_translate(cr, w / 2, h / 2);
                cairo_rotate(cr, i * M_PI / 2 + 0.3);
                // cairo keeps the current path across restore, so each rotated sail is painted
                // after the transform is undone. The quarter turns plus 0.3 rad tilt the cross off
                // the axes.
                DrawKit::roundedRect(cr, -8, -w / 2 + 4, 16, w / 2 - 8, 4);
                cairo_restore(cr);
                DrawKit::paint(cr, Rgb::hex(0xfff4d6), 3);
            }
            DrawKit::ellipse(cr, w / 2, h / 2, 8, 8);
            DrawKit::paintFlat(cr, Rgb::hex(0xe0474c), 3);
        });
    }
    sheet.add("SC1.png", 70, 70, [](cairo_t* cr, double w, double h) {
        shadow(cr, w, h);
        chest(cr, 8, 12, w - 16, h - 20, false);
    });
    sheet.add("BC1.png", 140, 140, [](cairo_t* cr, double w, double h) {
        shadow(cr, w, h);
        chest(cr, 12, 16, w - 24, h - 26, true);
    });
    for (const char* gate : {"DB1.png", "DB2.png"}) {
        // Reads the digit in the name: "DB2.png" has '2' at index 2 and glows at 0.5, while
        // "DB1.png" has no glow.
        const double glow = gate[2] == '2' ? 0.5 : 0.0;
        sheet.add(gate, 140, 140, [glow](cairo_t* cr, double w, double h) { gateBody(cr, w, h, glow); });
    }
    sheet.add("Gate00.png", 93, 73, [](cairo_t* cr, double w, double h) { gateBody(cr, w, h, 0); });
    sheet.add("Gate10.png", 93, 73, [](cairo_t* cr, double w, double h) { gateBody(cr, w, h, 0.2); });
    // Gate11 to Gate14 step the glow through 0.35, 0.5, 0.65 and 0.8, after Gate10's 0.2.
    for (int i = 1; i <= 4; ++i) {
        sheet.add("Gate1" + std::to_string(i) + ".png", 93, 73,
                  [i](cairo_t* cr, double w, double h) { gateBody(cr, w, h, 0.2 + 0.15 * i); });
    }
    for (int i = 1; i <= 7; ++i) {
        sheet.add("GateSmoke" + std::to_string(i) + ".png", 93, 73, [i](cairo_t* cr, double w, double h) {
            // t runs from 1/7 to 1. The puffs rise by up to 0.4 h, grow, and fade from alpha about
            // 0.75 to 0.17.
            const double t = i / 7.0;
            for (int k = 0; k < 4; ++k) {
                DrawKit::ellipse(cr, w * (0.25 + 0.17 * k), h * (0.7 - 0.4 * t) - 6 * (k % 2), 10 + 12 * t, 9 + 10 * t);
                DrawKit::setColor(cr, Rgb::hex(0xc8c8d0), 0.85 * (1 - t * 0.8));
                cairo_fill(cr);
            }
        });
    }
    for (int row = 1; row <= 3; ++row) {
        for (int i = 1; i <= 6; ++i) {
            sheet.add("GateFire" + std::to_string(row) + std::to_string(i) + ".png", 93, 73,
                      [row, i](cairo_t* cr, double w, double h) {
                          // sin keeps the flicker within 4 px either way and fixed per frame, so
                          // regenerated frames match.
                          const double flick = std::sin(i * 1.7) * 4;
                          // The row sets the flame size to 0.75, 1.0 or 1.25. E.g. row 2 puts the
                          // tongue tips near 0.25 h before flicker, about 18 px in a 73 px cell.
                          const double size = 0.5 + 0.25 * row;
                          for (int k = -1; k <= 1; ++k) {
                              const double x = w / 2 + k * 22 * size;
                              // (k + 2) * 0.5 weighs the flicker by 0.5, 1 and 1.5 for the three
                              // tongues, so they shift by different amounts.
                              const double top = h * (0.95 - 0.7 * size) + flick * (k + 2) * 0.5;
                              cairo_move_to(cr, x - 12 * size, h - 6);
                              cairo_curve_to(cr, x - 16 * size, top + 15, x - 2, top + 10, x, top);
                              cairo_curve_to(cr, x + 2, top + 10, x + 16 * size, top + 15, x + 12 * size, h - 6);
                              cairo_close_path(cr);
                              // The middle tongue is lighter than the two side ones.
                              DrawKit::paint(cr, Rgb::hex(k == 0 ? 0xffb020 : 0xff6a2f), 2.5);
                          }
                      });
        }
    }
    return sheet;
}

} // namespace

// One sheet for each theme, 1 to 4, in order.
void ObstacleArt::addSheets(std::vector<SheetLayout>& sheets)
{
    for (int theme = 1; theme <= 4; ++theme)
        sheets.push_back(themeSheet(theme));
}
