/*
 * Builds three sprite sheets of in-game effects and appends them in addSheets. The first holds
 * effect frames and reward labels, the second a bomb and its blast, the third the props' first-use
 * effects. Each sheet function sets the sheet's path and adds named frames, each with a pixel size
 * and a drawing lambda. The lambda captures that frame's parameters by value and takes a cairo
 * context plus the frame's width and height. Animated sets are numbered frames that turn their
 * index into a progress t for shared drawers such as puff. propIcon draws the prop icons and is
 * reused inside reward and prop-effect frames.
 */
#include "EffectArt.h"

#include "DrawKit.h"
#include "SheetLayout.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Adapts std::string labels to DrawKit::outlinedText, which takes a C string, using its default
// font.
void outlinedText(cairo_t* cr, const std::string& text, double cx, double cy, double size, const Rgb& fill)
{
    DrawKit::outlinedText(cr, text.c_str(), cx, cy, size, fill);
}

// A gold disc with a ring at 0.55·r stroked on top. The ring is only stroked, so the disc's
// shading shows through it.
void coin(cairo_t* cr, double cx, double cy, double r)
{
    DrawKit::ellipse(cr, cx, cy, r, r);
    DrawKit::paint(cr, Rgb::hex(0xffcc33), 2.5);
    DrawKit::ellipse(cr, cx, cy, r * 0.55, r * 0.55);
    DrawKit::stroke(cr, Rgb::hex(0xd99a1a), 2);
}

// A kite-shaped gem: top and bottom tips at ±r, side points 0.8·r out and 0.2·r above the centre.
void gem(cairo_t* cr, double cx, double cy, double r)
{
    cairo_move_to(cr, cx, cy - r);
    cairo_line_to(cr, cx + r * 0.8, cy - r * 0.2);
    cairo_line_to(cr, cx, cy + r);
    cairo_line_to(cr, cx - r * 0.8, cy - r * 0.2);
    cairo_close_path(cr);
    DrawKit::paint(cr, Rgb::hex(0x4fd8ff), 2.5);
}


void puff(cairo_t* cr, double w, double h, double t, const Rgb& color)
{
    // Stays fully opaque until t=0.6, then fades linearly to 0.1 at t=1. At t=0.8 alpha is
    // 1−0.5·0.9=0.55.
    const double alpha = t < 0.6 ? 1.0 : 1 - (t - 0.6) / 0.4 * 0.9;
    // The puffs are drawn into a group and painted once with the alpha, so overlapping puffs don't
    // compound the transparency.
    cairo_push_group(cr);
    for (int i = 0; i < 5; ++i) {
        // The ring of five turns by t radians and spreads from 0.1·w to 0.32·w, while each puff
        // grows from 0.14 to 0.24 of the frame. The ring is centred at 55% height and squashed to
        // 70% vertically.
        const double a = i * 2 * M_PI / 5 + t;
        const double d = w * (0.1 + 0.22 * t);
        DrawKit::ellipse(cr, w / 2 + std::cos(a) * d, h * 0.55 + std::sin(a) * d * 0.7, w * (0.14 + 0.1 * t),
                         h * (0.14 + 0.1 * t));
        DrawKit::paint(cr, color, 2.5);
    }
    cairo_pattern_t* group = cairo_pop_group(cr);
    cairo_set_source(cr, group);
    cairo_paint_with_alpha(cr, alpha);
    cairo_pattern_destroy(group);
}

// A fluffy cloud filling its rectangle; the later kinds are darker and
// stormier.
void cloudObstacle(cairo_t* cr, double w, double h, int kind)
{
    // Indexed by kind, so kind must be 0..4; the last two, greyer colours are the storm clouds.
    const Rgb colors[] = {Rgb::hex(0xffffff), Rgb::hex(0xeef6ff), Rgb::hex(0xffffff), Rgb::hex(0xc9d3e6),
                          Rgb::hex(0xb4bfd8)};
    // Seeded from kind, so each kind gets the same puff sizes on every run.
    Lcg random(static_cast<uint32_t>(kind + 11));
    // Seven puffs when either side exceeds 100 pixels, four otherwise.
    const int puffs = w > 100 || h > 100 ? 7 : 4;
    cairo_push_group(cr);
    for (int i = 0; i < puffs; ++i) {
        const double t = (i + 0.5) / puffs;
        const double r = std::min(w, h) * random.range(0.2, 0.28);
        // Puffs are spaced evenly along the longer side, inset 8 pixels plus their radius. Across
        // the shorter side they wave by sin(i·2.1) within what is left after the radius and 6
        // pixels. Square frames take the vertical branch.
        const double cx = w > h ? 8 + r + (w - 16 - 2 * r) * t : w / 2 + std::sin(i * 2.1) * (w / 2 - r - 6);
        const double cy = w > h ? h / 2 + std::sin(i * 2.1) * (h / 2 - r - 6) : 8 + r + (h - 16 - 2 * r) * t;
        // All circles go into one path, so the stroke and fill below treat their union as a single
        // outline.
        DrawKit::ellipse(cr, cx, cy, r, r);
    }
    DrawKit::setColor(cr, DrawKit::ink());
    // Stroking 8 wide and then filling covers the inner half. That leaves a 4-pixel ink rim only
    // around the outside of the whole cloud, not between its puffs.
    cairo_set_line_width(cr, 8);
    cairo_stroke_preserve(cr);
    DrawKit::setColor(cr, colors[kind]);
    cairo_fill(cr);
    cairo_pattern_t* group = cairo_pop_group(cr);
    cairo_set_source(cr, group);
    cairo_paint(cr);
    cairo_pattern_destroy(group);
    // A translucent white oval at 35% across and down serves as the highlight, added after the
    // group so the ink stroke never crosses it.
    DrawKit::ellipse(cr, w * 0.35, h * 0.35, std::min(w, h) * 0.12, std::min(w, h) * 0.07);
    DrawKit::setColor(cr, Rgb{1, 1, 1}, 0.7);
    cairo_fill(cr);
    // Only kinds 3 and 4, the darkest colours, get the bolt, centred just below the middle.
    if (kind >= 3) {
        // A little lightning bolt under the storm clouds.
        const double x = w / 2, y = h * 0.55;
        cairo_move_to(cr, x + 4, y - 12);
        cairo_line_to(cr, x - 8, y + 4);
        cairo_line_to(cr, x, y + 4);
        cairo_line_to(cr, x - 4, y + 18);
        cairo_line_to(cr, x + 10, y - 2);
        cairo_line_to(cr, x + 2, y - 2);
        cairo_close_path(cr);
        DrawKit::paintFlat(cr, Rgb::hex(0xffd23f), 2);
    }
}

SheetLayout effectSheet()
{
    SheetLayout sheet;
    sheet.path = "Themes/Items/Items02-hd";
    // Build clouds: four variants, the third with six frames.
    const int cloudFrames[] = {5, 5, 6, 5};
    const uint32_t cloudColors[] = {0xffffff, 0xfff4d6, 0xe8f4ff, 0xffe0ec};
    for (int variant = 0; variant < 4; ++variant) {
        for (int f = 1; f <= cloudFrames[variant]; ++f) {
            // t runs from 0 to 1 across a variant's frames: steps of 0.25 with five frames, 0.2
            // with six.
            const double t = double(f - 1) / (cloudFrames[variant] - 1);
            const Rgb color = Rgb::hex(cloudColors[variant]);
            // Names join the variant and frame digits, e.g. variant 2 frame 6 is air26.png; both
            // stay single digits.
            sheet.add("air" + std::to_string(variant) + std::to_string(f) + ".png", 75, 70,
                      [t, color](cairo_t* cr, double w, double h) { puff(cr, w, h, t, color); });
        }
    }
    // Cloud obstacles in the sizes of the obstacle kinds 5..9.
    const int cloudSizes[][2] = {{70, 70}, {70, 140}, {140, 140}, {70, 70}, {140, 140}};
    for (int i = 0; i < 5; ++i) {
        // Produces cloud01..cloud05; each passes its index as kind, so colour and lightning follow
        // the order of cloudSizes.
        sheet.add("cloud0" + std::to_string(i + 1) + ".png", cloudSizes[i][0], cloudSizes[i][1],
                  [i](cairo_t* cr, double w, double h) { cloudObstacle(cr, w, h, i); });
    }
    // Two fixed purple puff frames at t 0.2 and 0.7; the second is already fading, to 0.775
    // opacity.
    for (int f = 1; f <= 2; ++f) {
        sheet.add("mcm0" + std::to_string(f) + ".png", 75, 70, [f](cairo_t* cr, double w, double h) {
            puff(cr, w, h, f == 1 ? 0.2 : 0.7, Rgb::hex(0x8a6fb8));
        });
    }
    // Rewards: gold amounts, gems (-1..-5) and dropped props (-6..-10).
    for (int amount : {5, 14, 70, 150, 168, 268, 300, 999, 1000, 2500, 10000}) {
        const std::string text = "+" + std::to_string(amount);
        // Width is 44 plus 17 per character, so "+2500" (5 characters) is 129 wide.
        const int width = 44 + 17 * static_cast<int>(text.size());
        char name[32];
        // %02d pads only single digits: 5 gives money05.png, while larger amounts keep their own
        // digits, e.g. money10000.png.
        std::snprintf(name, sizeof name, "money%02d.png", amount);
        sheet.add(name, width, 44, [text](cairo_t* cr, double w, double h) {
            // The coin sits at the left; the label is centred in the space right of x=40.
            coin(cr, 20, h / 2, 14);
            outlinedText(cr, text, 40 + (w - 40) / 2, h / 2, 28, Rgb::hex(0xffe066));
        });
    }
    for (int gems = 1; gems <= 5; ++gems) {
        // The gem labels are drawn at fixed positions because every one of these frames is 90
        // wide.
        sheet.add("money-" + std::to_string(gems) + ".png", 90, 44, [gems](cairo_t* cr, double, double h) {
            gem(cr, 20, h / 2, 15);
            outlinedText(cr, "+" + std::to_string(gems), 60, h / 2, 28, Rgb::hex(0x9fe8ff));
        });
    }
    for (int prop = 0; prop < 5; ++prop) {
        // Prop rewards continue at money-6..money-10, with prop 0..4 passed to propIcon's cases
        // and each labelled +1.
        sheet.add("money-" + std::to_string(6 + prop) + ".png", 90, 44, [prop](cairo_t* cr, double, double h) {
            EffectArt::propIcon(cr, prop, 20, h / 2, 14);
            outlinedText(cr, "+1", 60, h / 2, 28, Rgb{1, 1, 1});
        });
    }
    for (int f = 1; f <= 2; ++f) {
        sheet.add("showupgrade0" + std::to_string(f) + ".png", 20, 20, [f](cairo_t* cr, double w, double h) {
            // Frame 2 lifts the whole upward arrow by 2 pixels, so the pair bobs.
            const double lift = f == 2 ? 2 : 0;
            cairo_move_to(cr, w / 2, 2 - lift + 2);
            cairo_line_to(cr, w - 3, h / 2 - lift + 2);
            cairo_line_to(cr, w * 0.65, h / 2 - lift + 2);
            cairo_line_to(cr, w * 0.65, h - 2 - lift);
            cairo_line_to(cr, w * 0.35, h - 2 - lift);
            cairo_line_to(cr, w * 0.35, h / 2 - lift + 2);
            cairo_line_to(cr, 3, h / 2 - lift + 2);
            cairo_close_path(cr);
            DrawKit::paintFlat(cr, Rgb::hex(0x6ad04a), 2);
        });
    }
    for (int f = 1; f <= 3; ++f) {
        sheet.add("point0" + std::to_string(f) + ".png", 80, 80, [f](cairo_t* cr, double w, double h) {
            // Four 10-pixel ticks on the diagonals end at radius 26, 30 or 34 as the frame grows.
            const double r = 22 + 4 * f;
            for (int i = 0; i < 4; ++i) {
                const double a = i * M_PI / 2 + M_PI / 4;
                cairo_move_to(cr, w / 2 + std::cos(a) * (r - 10), h / 2 + std::sin(a) * (r - 10));
                cairo_line_to(cr, w / 2 + std::cos(a) * r, h / 2 + std::sin(a) * r);
            }
            // The ticks are traced twice, ink at 8 then red at 4.5 on top, because stroke consumes
            // the path.
            DrawKit::stroke(cr, DrawKit::ink(), 8);
            for (int i = 0; i < 4; ++i) {
                const double a = i * M_PI / 2 + M_PI / 4;
                cairo_move_to(cr, w / 2 + std::cos(a) * (r - 10), h / 2 + std::sin(a) * (r - 10));
                cairo_line_to(cr, w / 2 + std::cos(a) * r, h / 2 + std::sin(a) * r);
            }
            DrawKit::stroke(cr, Rgb::hex(0xff4f6b), 4.5);
            DrawKit::ellipse(cr, w / 2, h / 2, 5, 5);
            DrawKit::paintFlat(cr, Rgb::hex(0xff4f6b), 2);
        });
    }
    sheet.add("finalwave.png", 210, 90, [](cairo_t* cr, double w, double h) {
        DrawKit::roundedRect(cr, 6, 12, w - 12, h - 24, 24);
        DrawKit::paint(cr, Rgb::hex(0xe0474c), 4);
        outlinedText(cr, "最后一波!", w / 2, h / 2, 34, Rgb::hex(0xffe066));
    });
    sheet.add("arrow.png", 38, 56, [](cairo_t* cr, double w, double h) {
        cairo_move_to(cr, w / 2, 4);
        cairo_line_to(cr, w - 4, h * 0.45);
        cairo_line_to(cr, w * 0.68, h * 0.45);
        cairo_line_to(cr, w * 0.68, h - 4);
        cairo_line_to(cr, w * 0.32, h - 4);
        cairo_line_to(cr, w * 0.32, h * 0.45);
        cairo_line_to(cr, 4, h * 0.45);
        cairo_close_path(cr);
        DrawKit::paint(cr, Rgb::hex(0xffd23f), 3);
    });
    for (int digit = 1; digit <= 3; ++digit) {
        sheet.add("countdown_0" + std::to_string(digit) + ".png", 90, 90, [digit](cairo_t* cr, double w, double h) {
            outlinedText(cr, std::to_string(digit), w / 2, h / 2, 72, Rgb::hex(0xffe066));
        });
    }
    sheet.add("countdown_11.png", 210, 90, [](cairo_t* cr, double w, double h) {
        // A translucent dark rounded backdrop with no outline.
        DrawKit::roundedRect(cr, 6, 6, w - 12, h - 12, 36);
        DrawKit::setColor(cr, DrawKit::ink(), 0.55);
        cairo_fill(cr);
    });
    // The ribbon behind the digits, then the closing "GO!".
    sheet.add("countdown_12.png", 150, 90, [](cairo_t* cr, double w, double h) {
        DrawKit::roundedRect(cr, 8, h * 0.2, w - 16, h * 0.6, h * 0.3);
        DrawKit::paint(cr, Rgb::hex(0x3a8fd6), 4);
        // Two small yellow stars sit 20 pixels in from each end of the ribbon.
        for (double x : {20.0, w - 20.0}) {
            DrawKit::star(cr, x, h / 2, 9, 4, 5, 0);
            DrawKit::paintFlat(cr, Rgb::hex(0xffe066), 0);
        }
    });
    sheet.add("countdown_13.png", 160, 100, [](cairo_t* cr, double w, double h) {
        outlinedText(cr, "GO!", w / 2, h / 2, 60, Rgb::hex(0x7dff8a));
    });
    sheet.add("countdown_14.png", 120, 120, [](cairo_t* cr, double w, double h) {
        // A pale glow behind an eight-pointed white star.
        DrawKit::glow(cr, w / 2, h / 2, w / 2, Rgb::hex(0xfff2a0), 0.9);
        DrawKit::star(cr, w / 2, h / 2, w * 0.4, w * 0.12, 8, 0);
        DrawKit::paintFlat(cr, Rgb{1, 1, 1}, 0);
    });
    sheet.add("PBuff01.png", 80, 80, [](cairo_t* cr, double w, double h) {
        DrawKit::glow(cr, w / 2, h / 2, w / 2, Rgb::hex(0xffe066), 0.7);
        cairo_arc(cr, w / 2, h / 2, w / 2 - 6, 0, 2 * M_PI);
        DrawKit::stroke(cr, Rgb::hex(0xffcc33), 3);
    });
    sheet.add("PSpeed01.png", 80, 80, [](cairo_t* cr, double w, double h) {
        for (int i = 0; i < 4; ++i) {
            // Every other line shifts right by 8, so the streaks look staggered.
            cairo_move_to(cr, 8 + (i % 2) * 8, 16 + i * 16);
            cairo_line_to(cr, w * 0.45 + (i % 2) * 8, 16 + i * 16);
        }
        DrawKit::stroke(cr, Rgb{1, 1, 1}, 4);
        (void)h;
    });
    sheet.add("PIce-11.png", 80, 80, [](cairo_t* cr, double w, double h) {
        // A translucent ice block with a short white glint near its top-left corner.
        DrawKit::roundedRect(cr, 8, 8, w - 16, h - 14, 10);
        DrawKit::setColor(cr, Rgb::hex(0xbfefff), 0.6);
        cairo_fill_preserve(cr);
        DrawKit::stroke(cr, Rgb::hex(0x5fb4d0), 3);
        cairo_move_to(cr, 18, 20);
        cairo_line_to(cr, 30, 16);
        DrawKit::stroke(cr, Rgb{1, 1, 1}, 3);
    });
    return sheet;
}

SheetLayout bombSheet()
{
    SheetLayout sheet;
    sheet.path = "Themes/Items/Items08-hd";
    for (int f = 1; f <= 3; ++f) {
        sheet.add("BOMB0" + std::to_string(f) + ".png", 80, 80, [f](cairo_t* cr, double w, double h) {
            // The bomb swells 6% per frame and turns red on frame 3; the spark's turn argument
            // takes the frame number, so each frame's spark is turned differently.
            const double swell = 1 + 0.06 * (f - 1);
            DrawKit::ellipse(cr, w / 2, h * 0.58, 24 * swell, 24 * swell);
            DrawKit::paint(cr, f == 3 ? Rgb::hex(0xe0474c) : Rgb::hex(0x3a3a4a), 3.5);
            cairo_move_to(cr, w / 2 + 12, h * 0.58 - 20);
            // The fuse curves from the bomb's upper right to the spark at (w/2+28, 10).
            cairo_curve_to(cr, w / 2 + 18, 14, w / 2 + 26, 14, w / 2 + 28, 10);
            DrawKit::stroke(cr, Rgb::hex(0xc98a4b), 3);
            DrawKit::star(cr, w / 2 + 28, 10, 7 + f, 3, 6, f);
            DrawKit::paintFlat(cr, Rgb::hex(0xffd23f), 1.5);
        });
    }
    for (int f = 1; f <= 6; ++f) {
        sheet.add("BOMB1" + std::to_string(f) + ".png", 80, 80, [f](cairo_t* cr, double w, double h) {
            // t steps by 0.2 over six frames. The burst's outer radius grows from 14 to 38 while
            // the whole group fades to 25% opacity.
            const double t = (f - 1) / 5.0;
            cairo_push_group(cr);
            DrawKit::star(cr, w / 2, h / 2, 14 + 24 * t, 8 + 14 * t, 9, t);
            DrawKit::paint(cr, Rgb::hex(0xff8a2b), 3);
            DrawKit::ellipse(cr, w / 2, h / 2, 6 + 12 * t, 6 + 12 * t);
            DrawKit::paintFlat(cr, Rgb::hex(0xffe066), 0);
            cairo_pattern_t* blast = cairo_pop_group(cr);
            cairo_set_source(cr, blast);
            cairo_paint_with_alpha(cr, 1 - 0.75 * t);
            cairo_pattern_destroy(blast);
        });
    }
    return sheet;
}

// Effects of the five props when first used: freezing crystals and frosted
// screen corners, a falling bomb and its smoke, a healing burst, speed
// streaks and a slowing swirl.
SheetLayout propMagicSheet()
{
    SheetLayout sheet;
    sheet.path = "Themes/Items/PropMagic-hd";
    for (int f = 1; f <= 3; ++f) {
        sheet.add("magic_ice_" + std::to_string(f) + ".png", 160, 160, [f](cairo_t* cr, double w, double h) {
            // Frames grow from 4 to 6 spikes, 42, 56 and 70 long. Each spike is built in rotated
            // coordinates and survives the restore because paths are stored in device space.
            for (int i = 0; i < 3 + f; ++i) {
                const double a = i * 2 * M_PI / (3 + f);
                cairo_save(cr);
                cairo_translate(cr, w / 2, h / 2);
                cairo_rotate(cr, a);
                cairo_move_to(cr, -10, 0);
                cairo_line_to(cr, 0, -(28 + 14 * f));
                cairo_line_to(cr, 10, 0);
                cairo_close_path(cr);
                cairo_restore(cr);
                DrawKit::paint(cr, Rgb::hex(0xbfefff), 3);
            }
            DrawKit::star(cr, w / 2, h / 2, 18, 8, 6, 0);
            DrawKit::paintFlat(cr, Rgb{1, 1, 1}, 2.5);
        });
    }
    sheet.add("magic_spark.png", 60, 60, [](cairo_t* cr, double w, double h) {
        DrawKit::glow(cr, w / 2, h / 2, w / 2, Rgb::hex(0xfff2a0), 0.9);
        DrawKit::star(cr, w / 2, h / 2, w * 0.45, w * 0.1, 4, 0);
        DrawKit::paintFlat(cr, Rgb{1, 1, 1}, 0);
    });
    const char* const corners[] = {"topleft", "topright", "botleft", "botright"};
    for (int c = 0; c < 4; ++c) {
        // c%2 picks the right side and c>=2 the bottom, matching the order of corners.
        const bool right = c % 2 == 1, bottom = c >= 2;
        sheet.add(std::string("magic_ice_") + corners[c] + ".png", 240, 160, [right, bottom](cairo_t* cr, double w, double h) {
            cairo_save(cr);
            // Mirroring with translate and a negative scale lets one drawing serve all four
            // corners; the restore ends the mirroring.
            cairo_translate(cr, right ? w : 0, bottom ? h : 0);
            cairo_scale(cr, right ? -1 : 1, bottom ? -1 : 1);
            cairo_move_to(cr, 0, 0);
            cairo_line_to(cr, w, 0);
            cairo_curve_to(cr, w * 0.6, h * 0.2, w * 0.3, h * 0.4, 0, h);
            cairo_close_path(cr);
            DrawKit::setColor(cr, Rgb::hex(0xd8f6ff), 0.85);
            cairo_fill_preserve(cr);
            DrawKit::stroke(cr, Rgb::hex(0x7fc8e8), 4);
            for (int i = 0; i < 4; ++i) {
                DrawKit::star(cr, 30 + i * 40, 24 + (i % 2) * 18, 9, 3, 6, i);
                DrawKit::paintFlat(cr, Rgb{1, 1, 1}, 0);
            }
            cairo_restore(cr);
        });
    }
    for (int f = 1; f <= 4; ++f) {
        sheet.add("magic_bomb_" + std::to_string(f) + ".png", 160, 160, [f](cairo_t* cr, double w, double h) {
            // Frames 1–2 show the bomb falling, centred at 50% then 70% height. Frames 3–4 return
            // early with the explosion, its outer radius 40 then 65.
            if (f >= 3) {
                DrawKit::star(cr, w / 2, h / 2, 40 + 25 * (f - 3), 22 + 12 * (f - 3), 10, f);
                DrawKit::paint(cr, Rgb::hex(0xff8a2b), 4);
                DrawKit::ellipse(cr, w / 2, h / 2, 20 + 10 * (f - 3), 20 + 10 * (f - 3));
                DrawKit::paintFlat(cr, Rgb::hex(0xffe066), 0);
                return;
            }
            const double y = h * (0.3 + 0.2 * f);
            DrawKit::ellipse(cr, w / 2, y, 34, 34);
            DrawKit::paint(cr, Rgb::hex(0x3a3a4a), 4);
            cairo_move_to(cr, w / 2 + 18, y - 28);
            cairo_curve_to(cr, w / 2 + 26, y - 46, w / 2 + 36, y - 44, w / 2 + 40, y - 52);
            DrawKit::stroke(cr, Rgb::hex(0xc98a4b), 4);
            DrawKit::star(cr, w / 2 + 40, y - 52, 10, 4, 6, f);
            DrawKit::paintFlat(cr, Rgb::hex(0xffd23f), 2);
        });
    }
    for (int f = 1; f <= 7; ++f) {
        sheet.add("magic_bomb_smoke_" + std::to_string(f) + ".png", 120, 120, [f](cairo_t* cr, double w, double h) {
            // t steps by 1/6 over seven frames, so the frames after t passes 0.6 fade out.
            puff(cr, w, h, (f - 1) / 6.0, Rgb::hex(0xb8b8c4));
        });
    }
    sheet.add("magic_blood_1.png", 160, 160, [](cairo_t* cr, double w, double h) {
        DrawKit::glow(cr, w / 2, h / 2, w / 2, Rgb::hex(0xff8fb8), 0.8);
        // Prop 3's icon at radius 40, ringed by six plus signs 50 pixels from the centre.
        EffectArt::propIcon(cr, 3, w / 2, h / 2, 40);
        for (int i = 0; i < 6; ++i) {
            const double a = i * M_PI / 3;
            cairo_move_to(cr, w / 2 + std::cos(a) * 50 - 6, h / 2 + std::sin(a) * 50);
            cairo_line_to(cr, w / 2 + std::cos(a) * 50 + 6, h / 2 + std::sin(a) * 50);
            cairo_move_to(cr, w / 2 + std::cos(a) * 50, h / 2 + std::sin(a) * 50 - 6);
            cairo_line_to(cr, w / 2 + std::cos(a) * 50, h / 2 + std::sin(a) * 50 + 6);
        }
        DrawKit::stroke(cr, Rgb{1, 1, 1}, 4);
    });
    for (int f = 1; f <= 3; ++f) {
        sheet.add("magic_speed_" + std::to_string(f) + ".png", 160, 160, [f](cairo_t* cr, double w, double h) {
            for (int i = 0; i < 5; ++i) {
                const double y = 24 + i * 28;
                // The streak starts cycle through three offsets with the frame, and their ends
                // move 14 pixels right per frame, ahead of prop 2's icon.
                cairo_move_to(cr, 10 + 12 * ((i + f) % 3), y);
                cairo_line_to(cr, w * 0.55 + 14 * f, y);
            }
            DrawKit::stroke(cr, Rgb::hex(0xffe066), 6);
            EffectArt::propIcon(cr, 2, w * 0.75, h / 2, 26);
        });
    }
    for (int f = 1; f <= 2; ++f) {
        sheet.add("magic_slow_" + std::to_string(f) + ".png", 160, 160, [f](cairo_t* cr, double w, double h) {
            // A spiral of 91 points, each turning 0.15 rad and moving out 0.75 from radius 6 to
            // 73.5. Frame 2 is rotated 0.8 rad further, and the spiral is traced twice for ink and
            // colour.
            cairo_new_sub_path(cr);
            for (int i = 0; i <= 90; ++i) {
                const double a = i * 0.15 + f * 0.8;
                const double r = 6 + i * 0.75;
                cairo_line_to(cr, w / 2 + std::cos(a) * r, h / 2 + std::sin(a) * r);
            }
            DrawKit::stroke(cr, DrawKit::ink(), 9);
            cairo_new_sub_path(cr);
            for (int i = 0; i <= 90; ++i) {
                const double a = i * 0.15 + f * 0.8;
                const double r = 6 + i * 0.75;
                cairo_line_to(cr, w / 2 + std::cos(a) * r, h / 2 + std::sin(a) * r);
            }
            DrawKit::stroke(cr, Rgb::hex(0x9fd86a), 5);
        });
    }
    return sheet;
}

} // namespace

void EffectArt::addSheets(std::vector<SheetLayout>& sheets)
{
    // Appends the three sheets in a fixed order after any already in the vector.
    sheets.push_back(effectSheet());
    sheets.push_back(bombSheet());
    sheets.push_back(propMagicSheet());
}

void EffectArt::propIcon(cairo_t* cr, int prop, double cx, double cy, double r)
{
    // Any index other than 0..3 falls to the default case and draws the bomb.
    switch (prop) {
    case 0:
        DrawKit::ellipse(cr, cx, cy, r, r * 0.8);
        DrawKit::paint(cr, Rgb::hex(0x9fd86a), 2.5);
        cairo_new_sub_path(cr);
        // An arc of 1.6π leaves a gap, so the swirl reads as open.
        cairo_arc(cr, cx, cy, r * 0.45, 0, 1.6 * M_PI);
        DrawKit::stroke(cr, DrawKit::ink(), 2.5);
        break;
    case 1:
        DrawKit::star(cr, cx, cy, r, r * 0.3, 6, 0);
        DrawKit::paint(cr, Rgb::hex(0xbfefff), 2.5);
        break;
    case 2:
        cairo_move_to(cr, cx + r * 0.2, cy - r);
        cairo_line_to(cr, cx - r * 0.6, cy + r * 0.1);
        cairo_line_to(cr, cx, cy + r * 0.1);
        cairo_line_to(cr, cx - r * 0.2, cy + r);
        cairo_line_to(cr, cx + r * 0.6, cy - r * 0.1);
        cairo_line_to(cr, cx, cy - r * 0.1);
        cairo_close_path(cr);
        DrawKit::paint(cr, Rgb::hex(0xffd23f), 2.5);
        break;
    case 3:
        cairo_move_to(cr, cx, cy + r * 0.9);
        cairo_curve_to(cr, cx - r * 1.4, cy - r * 0.1, cx - r * 0.6, cy - r * 1.2, cx, cy - r * 0.4);
        cairo_curve_to(cr, cx + r * 0.6, cy - r * 1.2, cx + r * 1.4, cy - r * 0.1, cx, cy + r * 0.9);
        cairo_close_path(cr);
        DrawKit::paint(cr, Rgb::hex(0xff4f6b), 2.5);
        break;
    default:
        DrawKit::ellipse(cr, cx, cy + r * 0.15, r * 0.8, r * 0.8);
        DrawKit::paint(cr, Rgb::hex(0x3a3a4a), 2.5);
        cairo_move_to(cr, cx + r * 0.4, cy - r * 0.5);
        cairo_curve_to(cr, cx + r * 0.6, cy - r, cx + r, cy - r * 0.8, cx + r, cy - r);
        DrawKit::stroke(cr, Rgb::hex(0xc98a4b), 2.5);
    }
}
