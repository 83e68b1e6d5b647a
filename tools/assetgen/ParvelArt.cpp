/*
 * Builds three Cairo sprite sheets for the Parvel: the battle-map item sheet and the frame sheets
 * for figures 1 and 3. Each SheetLayout gets a path and a list of named frames, and each frame is
 * added with its pixel size and a painter lambda that draws it. The painters capture their figure,
 * pose, colour or counter by value, so each frame keeps its own values whenever it is painted.
 * addSheets pushes the item sheet first, then figure 1, then figure 3.
 */
#include "ParvelArt.h"

#include "DrawKit.h"
#include "ParvelFigure.h"
#include "SheetLayout.h"

#include <cmath>
#include <string>

namespace {

// Every figure frame is 100 by 100 pixels.
constexpr int kFigureSize = 100;

SheetLayout figureSheet(int figure, const std::string& path)
{
    SheetLayout sheet;
    sheet.path = path;
    // Frame names are the stem plus a number, for example "kzw3_12.png" for frame 12 of figure 3.
    const std::string stem = "kzw" + std::to_string(figure) + "_";
    // add captures sheet and stem by reference, which is only valid while figureSheet runs, and
    // copies figure and pose into each painter.
    auto add = [&](int number, ParvelPose pose) {
        sheet.add(stem + std::to_string(number) + ".png", kFigureSize, kFigureSize,
                  [figure, pose](cairo_t* cr, double w, double h) { ParvelFigure::paint(cr, w, h, figure, pose); });
    };
    // Frames 1..10 show the hit points: 10 beaming, 1 in tears.
    for (int hp = 1; hp <= 10; ++hp) {
        ParvelPose pose;
        // Mood is spread linearly over the hit points: hp 1 gives -1, hp 10 gives 1, hp 5 gives -1
        // + 8/9, about -0.11.
        pose.mood = -1 + 2.0 * (hp - 1) / 9;
        add(hp, pose);
    }
    // Frames 11..18 form a bounce cycle with t stepping 0, 1/8 .. 7/8. For i = 1, bounce is 0 and
    // squash 1.06; for i = 2 (t = 1/8), squash is 1.0; for i = 3 (t = 1/4), bounce peaks at 8 and
    // squash is 0.94. Frames 13..16 raise the arms.
    for (int i = 1; i <= 8; ++i) {
        ParvelPose pose;
        const double t = (i - 1) / 8.0;
        pose.bounce = 8 * std::fabs(std::sin(t * 2 * M_PI));
        pose.squash = 1 + 0.06 * std::cos(t * 4 * M_PI);
        pose.cheer = i >= 3 && i <= 6;
        add(10 + i, pose);
    }
    // Frames 21..23 are a hit: the middle frame leans -0.15 and stretches to 1.1, and the outer
    // frames lean 0.12 at 0.95, so the body jolts once.
    for (int i = 1; i <= 3; ++i) {
        ParvelPose pose;
        pose.mood = -0.6;
        pose.hurt = true;
        pose.lean = (i == 2 ? -0.15 : 0.12);
        pose.squash = i == 2 ? 1.1 : 0.95;
        add(20 + i, pose);
    }
    // Only figure 3 gets frames 41..43, cheering with bounce 4, 8 and 12, and frames 61..63, a
    // blink on the middle frame with squash 0.97, 1.0 and 1.03.
    if (figure == 3) {
        for (int i = 1; i <= 3; ++i) {
            ParvelPose pose;
            pose.cheer = true;
            pose.bounce = 4.0 * i;
            add(40 + i, pose);
        }
        for (int i = 1; i <= 3; ++i) {
            ParvelPose pose;
            pose.blink = i == 2;
            pose.squash = 1 + 0.03 * (i - 2);
            add(60 + i, pose);
        }
    }
    return sheet;
}

// The radius w/2 - 3 keeps the 3-pixel outline inside the square. fill_preserve keeps the circle
// path so the same circle is filled translucently and then stroked.
void paintRangeRing(cairo_t* cr, double w)
{
    const double c = w / 2;
    cairo_arc(cr, c, c, c - 3, 0, 2 * M_PI);
    DrawKit::setColor(cr, Rgb::hex(0x7fd0ff), 0.22);
    cairo_fill_preserve(cr);
    DrawKit::setColor(cr, Rgb{1, 1, 1}, 0.8);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

// A round menu button over a price plate: icon 0 an up arrow, 1 a coin, 2 a star.
void paintMenuButton(cairo_t* cr, double w, double h, const Rgb& color, int icon)
{
    // On an 88-pixel button, the plate spans rows 64..86 and the circle of radius 30 centred at
    // row 34 spans rows 4..64, so the two meet without overlap.
    DrawKit::roundedRect(cr, 8, h - 24, w - 16, 22, 11);
    DrawKit::paint(cr, Rgb::hex(0x5a3a2a), 2.5);
    DrawKit::ellipse(cr, w / 2, 34, 30, 30);
    DrawKit::paint(cr, color, 3.5);
    // Any icon value other than 0 or 1 falls to the star branch. The arrow's tip is at row 14, its
    // head widens to 32 pixels at row 34, and a 14-pixel shaft runs down to row 50.
    if (icon == 0) {
        cairo_move_to(cr, w / 2, 14);
        cairo_line_to(cr, w / 2 + 16, 34);
        cairo_line_to(cr, w / 2 + 7, 34);
        cairo_line_to(cr, w / 2 + 7, 50);
        cairo_line_to(cr, w / 2 - 7, 50);
        cairo_line_to(cr, w / 2 - 7, 34);
        cairo_line_to(cr, w / 2 - 16, 34);
        cairo_close_path(cr);
        DrawKit::paintFlat(cr, Rgb{1, 1, 1}, 2.5);
    } else if (icon == 1) {
        DrawKit::ellipse(cr, w / 2, 34, 15, 15);
        DrawKit::paint(cr, Rgb::hex(0xffe066), 2.5);
    } else {
        DrawKit::star(cr, w / 2, 35, 18, 8, 5, 0);
        DrawKit::paint(cr, Rgb::hex(0xffe066), 2.5);
    }
}

SheetLayout mapItemSheet()
{
    SheetLayout sheet;
    sheet.path = "Themes/Items/Items00-hd";
    sheet.add("kzw0_0.png", 74, 106, [](cairo_t* cr, double w, double h) {
        // A round cushion with a little pennant: where the Parvel sits.
        DrawKit::ellipse(cr, w / 2, h - 22, w / 2 - 4, 16);
        // The cushion sits on the bottom edge, and the pennant pole rises at x = 10 from h - 28 to
        // row 8.
        DrawKit::paint(cr, Rgb::hex(0xd66a9a), 3.5);
        DrawKit::ellipse(cr, w / 2, h - 26, w / 2 - 14, 8);
        DrawKit::setColor(cr, Rgb::hex(0xf7a8c8));
        cairo_fill(cr);
        cairo_move_to(cr, 10, h - 28);
        cairo_line_to(cr, 10, 8);
        DrawKit::stroke(cr, DrawKit::ink(), 3);
        cairo_move_to(cr, 11, 8);
        cairo_line_to(cr, 36, 16);
        cairo_line_to(cr, 11, 24);
        cairo_close_path(cr);
        DrawKit::paintFlat(cr, Rgb::hex(0xffd23f), 2.5);
    });
    sheet.add("BossHP.png", 80, 40, [](cairo_t* cr, double w, double h) {
        DrawKit::roundedRect(cr, 3, 5, w - 6, h - 8, 12);
        DrawKit::paint(cr, Rgb::hex(0xfff4d6), 3);
        // A heart on the left; the hit points are written at (34, 29).
        cairo_move_to(cr, 17, 31);
        // The two curves meet at (17, 15) to form the heart's top dip and close back at the point
        // (17, 31).
        cairo_curve_to(cr, 4, 22, 8, 9, 17, 15);
        cairo_curve_to(cr, 26, 9, 30, 22, 17, 31);
        cairo_close_path(cr);
        DrawKit::paint(cr, Rgb::hex(0xff4f6b), 2.5);
    });
    sheet.add("start01.png", 90, 74, [](cairo_t* cr, double w, double h) {
        // The monsters' way in: a dark burrow with a warning flag.
        DrawKit::ellipse(cr, w / 2, h - 20, w / 2 - 6, 16);
        // The dark inner ellipse is drawn 2 pixels lower and 12 pixels narrower on each side, so
        // it reads as a hole in the mound.
        DrawKit::paint(cr, Rgb::hex(0x5a4636), 3.5);
        DrawKit::ellipse(cr, w / 2, h - 18, w / 2 - 18, 9);
        DrawKit::setColor(cr, Rgb::hex(0x1e1420));
        cairo_fill(cr);
        cairo_move_to(cr, w - 16, h - 26);
        cairo_line_to(cr, w - 16, 6);
        DrawKit::stroke(cr, DrawKit::ink(), 3);
        cairo_move_to(cr, w - 17, 6);
        cairo_line_to(cr, w - 40, 14);
        cairo_line_to(cr, w - 17, 22);
        cairo_close_path(cr);
        DrawKit::paintFlat(cr, Rgb::hex(0xe0474c), 2.5);
    });
    // Each ring picture is as wide and tall as its range value, so range_140.png is 140 by 140
    // with a ring radius of 67.
    for (int range : {140, 160, 190, 210, 240, 270, 300, 340}) {
        sheet.add("range_" + std::to_string(range) + ".png", range, range,
                  [](cairo_t* cr, double w, double) { paintRangeRing(cr, w); });
    }
    sheet.add("select_00.png", 70, 70, [](cairo_t* cr, double w, double h) {
        DrawKit::roundedRect(cr, 4, 4, w - 8, h - 8, 10);
        DrawKit::setColor(cr, Rgb{1, 1, 1}, 0.35);
        cairo_fill_preserve(cr);
        DrawKit::stroke(cr, Rgb{1, 1, 1}, 3);
    });
    for (int i = 1; i <= 4; ++i) {
        // select_01..04 draw corner brackets whose inset grows from 7 to 10, so the brackets step
        // inward from frame to frame. corner % 2 picks the left or right side, corner / 2 picks
        // the top or bottom, and the 14-pixel arms point inward. The same path is built twice
        // because stroking consumes it: a 7-wide ink pass lies under a 4-wide coloured pass,
        // giving an outline.
        sheet.add("select_0" + std::to_string(i) + ".png", 80, 80, [i](cairo_t* cr, double w, double h) {
            const double inset = 6 + i;
            for (int corner = 0; corner < 4; ++corner) {
                const double x = corner % 2 ? w - inset : inset;
                const double y = corner / 2 ? h - inset : inset;
                const double dx = corner % 2 ? -14 : 14;
                const double dy = corner / 2 ? -14 : 14;
                cairo_move_to(cr, x + dx, y);
                cairo_line_to(cr, x, y);
                cairo_line_to(cr, x, y + dy);
            }
            DrawKit::stroke(cr, DrawKit::ink(), 7);
            for (int corner = 0; corner < 4; ++corner) {
                const double x = corner % 2 ? w - inset : inset;
                const double y = corner / 2 ? h - inset : inset;
                const double dx = corner % 2 ? -14 : 14;
                const double dy = corner / 2 ? -14 : 14;
                cairo_move_to(cr, x + dx, y);
                cairo_line_to(cr, x, y);
                cairo_line_to(cr, x, y + dy);
            }
            DrawKit::stroke(cr, Rgb::hex(0x7dff8a), 4);
        });
    }
    // Hit-point bars: the fill is the bar less a 2-pixel border.
    const struct { const char* name; int w; int h; uint32_t color; bool frame; } bars[] = {
        {"MonsterHP01.png", 52, 10, 0x2b1e34, true}, {"MonsterHP02.png", 48, 6, 0x6ad04a, false},
        {"MonsterHP11.png", 52, 10, 0x2b1e34, true}, {"MonsterHP12.png", 48, 6, 0xff5a3c, false}};
    // Frame bars fill their whole rectangle at 0.85 alpha. Fill bars are opaque, with their top
    // half washed with white at 0.3 for a sheen.
    for (const auto& bar : bars) {
        const Rgb color = Rgb::hex(bar.color);
        const bool frame = bar.frame;
        sheet.add(bar.name, bar.w, bar.h, [color, frame](cairo_t* cr, double w, double h) {
            cairo_rectangle(cr, 0, 0, w, h);
            DrawKit::setColor(cr, color, frame ? 0.85 : 1.0);
            cairo_fill(cr);
            if (!frame) {
                cairo_rectangle(cr, 0, 0, w, h / 2);
                DrawKit::setColor(cr, Rgb{1, 1, 1}, 0.3);
                cairo_fill(cr);
            }
        });
    }
    // The two stars sit 160 pixels either side of the centre of the 400-pixel banner.
    sheet.add("targetscleard.png", 400, 90, [](cairo_t* cr, double w, double h) {
        DrawKit::roundedRect(cr, 6, 10, w - 12, h - 20, 30);
        DrawKit::paint(cr, Rgb::hex(0xffd23f), 5);
        for (int side = -1; side <= 1; side += 2) {
            DrawKit::star(cr, w / 2 + side * 160, h / 2, 22, 10, 5, 0);
            DrawKit::paint(cr, Rgb::hex(0xfff4d6), 3);
        }
        DrawKit::outlinedText(cr, "目标全部清除!", w / 2, h / 2, 34, Rgb{1, 1, 1});
    });
    // Tower menu: upgrade (unaffordable, affordable, top level) and sell;
    // the price sits on the plate at (44, 11) from the bottom-left.
    for (int state = 0; state <= 2; ++state) {
        // Only state 1 gets the coloured face, and only state 2 gets the star icon; states 0 and 1
        // show the arrow.
        sheet.add("upgrade0" + std::to_string(state) + ".png", 88, 88, [state](cairo_t* cr, double w, double h) {
            paintMenuButton(cr, w, h, state == 1 ? Rgb::hex(0x6ad04a) : Rgb::hex(0xa0a0a8), state == 2 ? 2 : 0);
        });
    }
    sheet.add("sell01.png", 88, 88, [](cairo_t* cr, double w, double h) {
        paintMenuButton(cr, w, h, Rgb::hex(0xffb13b), 1);
    });
    // As with the select brackets, the circle and slash are built twice, first stroked 11 wide in
    // ink and then 6 wide in colour on top.
    sheet.add("forbidden.png", 70, 70, [](cairo_t* cr, double w, double h) {
        cairo_arc(cr, w / 2, h / 2, w / 2 - 8, 0, 2 * M_PI);
        cairo_move_to(cr, w * 0.27, h * 0.27);
        cairo_line_to(cr, w * 0.73, h * 0.73);
        DrawKit::stroke(cr, DrawKit::ink(), 11);
        cairo_arc(cr, w / 2, h / 2, w / 2 - 8, 0, 2 * M_PI);
        cairo_move_to(cr, w * 0.27, h * 0.27);
        cairo_line_to(cr, w * 0.73, h * 0.73);
        DrawKit::stroke(cr, Rgb::hex(0xe0474c), 6);
    });
    return sheet;
}

} // namespace

// Sheets are appended in this order: items, figure 1, figure 3.
void ParvelArt::addSheets(std::vector<SheetLayout>& sheets)
{
    sheets.push_back(mapItemSheet());
    sheets.push_back(figureSheet(1, "Themes/Items/Items01-hd"));
    sheets.push_back(figureSheet(3, "Themes/Items/Items07-hd"));
}
