/*
 * Adds the battle HUD art. addSheets appends top-bar and bottom-bar frames to every sheet already
 * in the list whose path is Themes/Items/Items00-hd, then appends new sheets for boss and gate
 * levels. Small painters (button plate, coin, wooden band, label slot, tick, cross, mission icon,
 * medal and progress fill) are shared by the frames' lambdas. Back and face frames repeat the same
 * bar-bed rectangle, filled dark in one and outlined in the other, so that drawn in the same place
 * they line up with a progress fill between them.
 */
#include "HudArt.h"

#include "DrawKit.h"
#include "SheetLayout.h"

#include <cmath>
#include <string>

namespace {

// These colours are shared by the top band, the bottom bar, the boss and gate bars and the blue
// speed button.
const Rgb kBarWood = Rgb::hex(0x8a5a34);
const Rgb kBarLight = Rgb::hex(0xc98a4b);
const Rgb kButtonBlue = Rgb::hex(0x4aa8e8);
const Rgb kGold = Rgb::hex(0xffd23f);

// The shared button face: a rounded, outlined plate with a light top.
void buttonPlate(cairo_t* cr, double x, double y, double w, double h, const Rgb& color)
{
    // The highlight is inset 6 px at the sides and 5 px at the top, covering the upper 35 percent
    // of the plate with 30 percent white.
    DrawKit::roundedRect(cr, x, y, w, h, 14);
    DrawKit::paint(cr, color, 4);
    DrawKit::roundedRect(cr, x + 6, y + 5, w - 12, h * 0.35, 9);
    DrawKit::setColor(cr, Rgb{1, 1, 1}, 0.3);
    cairo_fill(cr);
}

void coin(cairo_t* cr, double cx, double cy, double r)
{
    // A gold disc with an inner ring stroked at 0.55 of its radius. The HUD coins use r = 15.
    DrawKit::ellipse(cr, cx, cy, r, r);
    DrawKit::paint(cr, kGold, 3);
    DrawKit::ellipse(cr, cx, cy, r * 0.55, r * 0.55);
    DrawKit::stroke(cr, Rgb::hex(0xc9962a), 2.5);
}

// A wooden band along the top with a darker rim at its lower edge.
void topBand(cairo_t* cr, double w, double h)
{
    // The rectangle starts 20 px above and left of the frame with radius 22, so only its lower
    // corners round inside the picture. Its bottom edge falls at h - 6, which is 74 for the 80 px
    // bar.
    DrawKit::roundedRect(cr, -20, -20, w + 40, h + 14, 22);
    DrawKit::paint(cr, kBarWood, 4);
    // Six grain lines from y 12 to 57, each rising 2 px toward the right, are stroked together in
    // the light wood colour.
    for (int i = 0; i < 6; ++i) {
        cairo_move_to(cr, 0, 12 + i * 9);
        cairo_line_to(cr, w, 10 + i * 9);
    }
    DrawKit::stroke(cr, kBarLight, 1.5);
}

void labelSlot(cairo_t* cr, double x, double y, double w, double h)
{
    // A radius of half the height makes a pill with fully round ends.
    DrawKit::roundedRect(cr, x, y, w, h, h / 2);
    DrawKit::setColor(cr, Rgb::hex(0x3a2414), 0.75);
    cairo_fill(cr);
}

void tick(cairo_t* cr, double w, double h)
{
    // The circle is inset 2 px, and the check points are fractions of the size, so the mark scales
    // with the 22 px frame.
    DrawKit::ellipse(cr, w / 2, h / 2, w / 2 - 2, h / 2 - 2);
    DrawKit::paint(cr, Rgb::hex(0x5cc94a), 2);
    cairo_move_to(cr, w * 0.27, h * 0.52);
    cairo_line_to(cr, w * 0.44, h * 0.7);
    cairo_line_to(cr, w * 0.75, h * 0.32);
    DrawKit::stroke(cr, Rgb{1, 1, 1}, 3);
}

void cross(cairo_t* cr, double w, double h)
{
    // The same circle as tick, in red, with two diagonals from 0.32 to 0.68 of the size.
    DrawKit::ellipse(cr, w / 2, h / 2, w / 2 - 2, h / 2 - 2);
    DrawKit::paint(cr, Rgb::hex(0xe0474c), 2);
    cairo_move_to(cr, w * 0.32, h * 0.32);
    cairo_line_to(cr, w * 0.68, h * 0.68);
    cairo_move_to(cr, w * 0.68, h * 0.32);
    cairo_line_to(cr, w * 0.32, h * 0.68);
    DrawKit::stroke(cr, Rgb{1, 1, 1}, 3);
}

void missionIcon(cairo_t* cr, double w, double h, bool all)
{
    DrawKit::roundedRect(cr, 3, 3, w - 6, h - 6, 14);
    DrawKit::paint(cr, all ? Rgb::hex(0xffe066) : Rgb::hex(0xfff4d6), 3);
    // A little scroll at the left, three mark slots at (37/61/85, 44).
    for (int i = 0; i < 3; ++i) {
        // The y coordinate h - 44 puts the slots 44 px above the bottom edge, which is y 16 in the
        // 60 px frame. The x positions are fixed, not scaled.
        DrawKit::ellipse(cr, 37 + 24 * i, h - 44, 10, 10);
        DrawKit::setColor(cr, Rgb::hex(0x8a5a34), 0.35);
        cairo_fill(cr);
    }
    // The label is at h - 16 and changes with all, along with the fill colour.
    DrawKit::outlinedText(cr, all ? "任务完成" : "任务", w / 2, h - 16, 15, Rgb{1, 1, 1});
}

void medal(cairo_t* cr, double w, double h, const Rgb& color)
{
    // The ribbon is a narrow V-shaped tail from the top edge down to the middle, drawn before the
    // disc so the disc covers its lower end.
    cairo_move_to(cr, w / 2 - 10, 2);
    cairo_line_to(cr, w / 2 - 2, h / 2);
    cairo_line_to(cr, w / 2 + 2, h / 2);
    cairo_line_to(cr, w / 2 + 10, 2);
    cairo_close_path(cr);
    DrawKit::paintFlat(cr, Rgb::hex(0xe0474c), 2);
    // For the 44 x 46 timer medals, the disc is centred at y 28.5 with radius about 15, and the
    // star is about 8 across its points.
    DrawKit::ellipse(cr, w / 2, h * 0.62, w * 0.34, w * 0.34);
    DrawKit::paint(cr, color, 3);
    DrawKit::star(cr, w / 2, h * 0.62, w * 0.18, w * 0.08, 5, 0);
    DrawKit::setColor(cr, Rgb{1, 1, 1}, 0.8);
    cairo_fill(cr);
}

void progressFill(cairo_t* cr, double w, double h, const Rgb& color)
{
    cairo_rectangle(cr, 0, 0, w, h);
    DrawKit::setColor(cr, color);
    cairo_fill(cr);
    // The upper 40 percent gets a 35 percent white sheen over the solid fill.
    cairo_rectangle(cr, 0, 0, w, h * 0.4);
    DrawKit::setColor(cr, Rgb{1, 1, 1}, 0.35);
    cairo_fill(cr);
}

void addTopBar(SheetLayout& sheet)
{
    sheet.add("MenuBG.png", 960, 80, [](cairo_t* cr, double w, double h) {
        topBand(cr, w, h);
        // Gold: a coin before the label at (100, 14).
        labelSlot(cr, 44, 10, 190, 38);
        coin(cr, 66, 29, 15);
    });
    // Makes MenuCenter_01_CN.png, the wave counter, and MenuCenter_02_CN.png, the paused state.
    for (int state = 1; state <= 2; ++state) {
        sheet.add("MenuCenter_0" + std::to_string(state) + "_CN.png", 300, 80, [state](cairo_t* cr, double w, double) {
            DrawKit::roundedRect(cr, 40, 6, w - 80, 46, 23);
            DrawKit::paint(cr, Rgb::hex(0x5b3a20), 3);
            if (state == 1) {
                // Current wave at 64, the count at 126; "波" after.
                cairo_move_to(cr, 120, 16);
                cairo_line_to(cr, 108, 42);
                DrawKit::stroke(cr, Rgb{1, 1, 1}, 4);
                DrawKit::outlinedText(cr, "波", 190, 29, 24, Rgb::hex(0xffe066));
            } else {
                DrawKit::outlinedText(cr, "暂停中", w / 2, 29, 26, Rgb::hex(0xffe066));
            }
        });
    }
    sheet.add("waves_bg.png", 160, 24, [](cairo_t* cr, double w, double h) { labelSlot(cr, 0, 0, w, h); });
    for (int state = 1; state <= 2; ++state) {
        // Makes speed11.png (blue) and speed21.png (orange). State 1 draws two 18 px triangles at
        // x 37 and 57, and state 2 draws three at x 27, 47 and 67. All are filled by one
        // paintFlat.
        sheet.add("speed" + std::to_string(state) + "1.png", 110, 80, [state](cairo_t* cr, double w, double h) {
            buttonPlate(cr, 4, 6, w - 8, h - 14, state == 1 ? kButtonBlue : Rgb::hex(0xff9f1c));
            for (int i = 0; i < state + 1; ++i) {
                const double x = w / 2 - 10 * state + 20 * i - 8;
                cairo_move_to(cr, x, h / 2 - 14);
                cairo_line_to(cr, x + 18, h / 2 - 4);
                cairo_line_to(cr, x, h / 2 + 6);
                cairo_close_path(cr);
            }
            DrawKit::paintFlat(cr, Rgb{1, 1, 1}, 2.5);
        });
    }
    for (int state = 0; state <= 1; ++state) {
        // Makes pause01.png, a green plate with two bars, and pause11.png, an orange plate with a
        // play triangle.
        sheet.add("pause" + std::to_string(state) + "1.png", 60, 80, [state](cairo_t* cr, double w, double h) {
            buttonPlate(cr, 3, 6, w - 6, h - 14, state == 0 ? Rgb::hex(0x6ad04a) : Rgb::hex(0xff9f1c));
            if (state == 0) {
                cairo_rectangle(cr, w / 2 - 11, h / 2 - 16, 8, 24);
                cairo_rectangle(cr, w / 2 + 3, h / 2 - 16, 8, 24);
            } else {
                cairo_move_to(cr, w / 2 - 8, h / 2 - 16);
                cairo_line_to(cr, w / 2 + 12, h / 2 - 4);
                cairo_line_to(cr, w / 2 - 8, h / 2 + 8);
                cairo_close_path(cr);
            }
            DrawKit::paintFlat(cr, Rgb{1, 1, 1}, 2.5);
        });
    }
    sheet.add("menu01.png", 60, 80, [](cairo_t* cr, double w, double h) {
        buttonPlate(cr, 3, 6, w - 6, h - 14, Rgb::hex(0xb06ad0));
        // Three bars, 10 px apart, are filled together by a single paintFlat.
        for (int i = 0; i < 3; ++i)
            DrawKit::roundedRect(cr, w / 2 - 13, h / 2 - 16 + 10 * i, 26, 6, 3);
        DrawKit::paintFlat(cr, Rgb{1, 1, 1}, 2);
    });
}

void addBottomBar(SheetLayout& sheet)
{
    sheet.add("BottomBG.png", 960, 70, [](cairo_t* cr, double w, double h) {
        // The rectangle runs from y 6 to h + 26 and 20 px past each side, so only its top corners
        // show. The light line at y 22 follows its upper rim.
        DrawKit::roundedRect(cr, -20, 6, w + 40, h + 20, 22);
        DrawKit::paint(cr, kBarWood, 4);
        cairo_move_to(cr, 0, 22);
        cairo_line_to(cr, w, 22);
        DrawKit::stroke(cr, kBarLight, 2);
    });
    sheet.add("adv_bottoolbar_mission_bg.png", 122, 60,
              [](cairo_t* cr, double w, double h) { missionIcon(cr, w, h, false); });
    sheet.add("adv_bottoolbar_mission_all.png", 122, 60,
              [](cairo_t* cr, double w, double h) { missionIcon(cr, w, h, true); });
    sheet.add("mission_succeed.png", 22, 22, [](cairo_t* cr, double w, double h) { tick(cr, w, h); });
    sheet.add("mission_lose.png", 22, 22, [](cairo_t* cr, double w, double h) { cross(cr, w, h); });
    // A glow with a white four-point star on top, all centred in the 64 px frame.
    sheet.add("adv_bottoolbar_shine.png", 64, 64, [](cairo_t* cr, double w, double h) {
        DrawKit::glow(cr, w / 2, h / 2, w / 2, Rgb::hex(0xfff2a0), 0.9);
        DrawKit::star(cr, w / 2, h / 2, w / 2 - 4, w / 6, 4, 0);
        DrawKit::setColor(cr, Rgb{1, 1, 1}, 0.9);
        cairo_fill(cr);
    });
}

SheetLayout bossSheet()
{
    SheetLayout sheet;
    sheet.path = "Themes/Items/BossItems-hd";
    sheet.add("boss_toptoolbar_back.png", 960, 80, [](cairo_t* cr, double w, double h) {
        topBand(cr, w, h);
        labelSlot(cr, 44, 10, 190, 38);
        coin(cr, 66, 29, 15);
        // The bar's bed, centred 8 above the middle.
        DrawKit::roundedRect(cr, w / 2 - 160, h / 2 - 8 - 17, 320, 34, 17);
        DrawKit::setColor(cr, Rgb::hex(0x2b1e34), 0.85);
        cairo_fill(cr);
    });
    sheet.add("boss_progress.png", 300, 22, [](cairo_t* cr, double w, double h) {
        progressFill(cr, w, h, Rgb::hex(0xe0474c));
    });
    sheet.add("boss_toptoolbar_face.png", 960, 80, [](cairo_t* cr, double w, double h) {
        // This rectangle is the same as the back's bed, outlined here so the outline sits over the
        // fill drawn between them.
        DrawKit::roundedRect(cr, w / 2 - 160, h / 2 - 8 - 17, 320, 34, 17);
        DrawKit::stroke(cr, DrawKit::ink(), 4);
        // A horned head at the bar's left end.
        DrawKit::ellipse(cr, w / 2 - 170, h / 2 - 8, 22, 20);
        DrawKit::paint(cr, Rgb::hex(0x9b59d0), 3);
        DrawKit::eye(cr, w / 2 - 178, h / 2 - 12, 5);
        DrawKit::eye(cr, w / 2 - 162, h / 2 - 12, 5);
    });
    sheet.add("boss_bottoolbar_sep.png", 10, 54, [](cairo_t* cr, double w, double h) {
        DrawKit::roundedRect(cr, 2, 2, w - 4, h - 4, 3);
        DrawKit::paintFlat(cr, kBarLight, 2);
    });
    sheet.add("timer_bg.png", 140, 46, [](cairo_t* cr, double w, double h) {
        // The dark plate starts 18 px in from the left edge.
        DrawKit::roundedRect(cr, 18, 4, w - 20, h - 8, (h - 8) / 2);
        DrawKit::paint(cr, Rgb::hex(0x3a2414), 3);
    });
    // Three timer medals named by rank, each painted by medal in its own colour.
    const struct {
        const char* name;
        uint32_t color;
    } medals[] = {{"timer_gold.png", 0xffd23f}, {"timer_silver.png", 0xd7dde8}, {"timer_wood.png", 0xb9854f}};
    for (const auto& m : medals) {
        const Rgb color = Rgb::hex(m.color);
        sheet.add(m.name, 44, 46, [color](cairo_t* cr, double w, double h) { medal(cr, w, h, color); });
    }
    // The boss's own hit-point bar: a band with a heart, and its red fill.
    sheet.add("menublood_01.png", 580, 80, [](cairo_t* cr, double w, double h) {
        DrawKit::roundedRect(cr, 4, 10, w - 8, h - 20, (h - 20) / 2);
        DrawKit::paint(cr, kBarWood, 4);
        // The dark track runs from x 70 to w - 26, leaving room on the left for the heart centred
        // at x 38.
        DrawKit::roundedRect(cr, 70, 24, w - 96, h - 48, (h - 48) / 2);
        DrawKit::setColor(cr, Rgb::hex(0x2b1e34), 0.85);
        cairo_fill(cr);
        const double cx = 38, cy = h / 2;
        // Two Bézier curves, from the bottom point up to the top dip and back, form the heart.
        cairo_move_to(cr, cx, cy + 18);
        cairo_curve_to(cr, cx - 30, cy - 2, cx - 14, cy - 26, cx, cy - 10);
        cairo_curve_to(cr, cx + 14, cy - 26, cx + 30, cy - 2, cx, cy + 18);
        DrawKit::paint(cr, Rgb::hex(0xe0474c), 3);
    });
    sheet.add("menublood_02.png", 480, 28, [](cairo_t* cr, double w, double h) {
        DrawKit::roundedRect(cr, 0, 0, w, h, h / 2);
        // The clip keeps the square fill inside the pill's rounded ends.
        cairo_clip(cr);
        progressFill(cr, w, h, Rgb::hex(0xe0474c));
    });
    // The boss clock's medals, best first.
    const uint32_t honors[] = {0xffd23f, 0xd7dde8, 0xb9854f};
    // Makes honor_1.png to honor_3.png in the order of honors.
    for (int i = 0; i < 3; ++i) {
        const Rgb color = Rgb::hex(honors[i]);
        sheet.add("honor_" + std::to_string(i + 1) + ".png", 90, 74, [color](cairo_t* cr, double w, double h) {
            DrawKit::ellipse(cr, w / 2, h / 2, h / 2 - 3, h / 2 - 3);
            DrawKit::paint(cr, color, 4);
            DrawKit::ellipse(cr, w / 2, h / 2, h / 2 - 13, h / 2 - 13);
            DrawKit::paintFlat(cr, Rgb::hex(0xfff4d6), 2.5);
            // Two clock hands meet at the centre: one points up and one down-right.
            cairo_move_to(cr, w / 2, h / 2 - 16);
            cairo_line_to(cr, w / 2, h / 2);
            cairo_line_to(cr, w / 2 + 11, h / 2 + 6);
            DrawKit::stroke(cr, DrawKit::ink(), 3.5);
        });
    }
    // The level picks the colour through level % 4: 14 and 18 give blue, 21 gives red, 28 gives
    // purple and 33 gives green. The level also feeds the blob's last argument. The head sits at
    // (30, 32), inside the 400 x 80 frame.
    for (int level : {14, 18, 21, 28, 33, 36, 40, 48, 52, 56, 59}) {
        // Laid over the face: the portrait covers the head at the bar's left end.
        sheet.add("boss_monster_" + std::to_string(level) + ".png", 400, 80, [level](cairo_t* cr, double, double h) {
            const Rgb colors[] = {Rgb::hex(0x9b59d0), Rgb::hex(0xe0474c), Rgb::hex(0x4aa8e8), Rgb::hex(0x6ad04a)};
            const double x = 30, y = h / 2 - 8;
            DrawKit::blob(cr, x, y, 24, 22, 0.12, 6, level * 0.3);
            DrawKit::paint(cr, colors[level % 4], 3);
            DrawKit::eye(cr, x - 8, y - 4, 5);
            DrawKit::eye(cr, x + 8, y - 4, 5);
            DrawKit::mouth(cr, x, y + 9, 12, -1);
        });
    }
    return sheet;
}

SheetLayout gateSheet()
{
    SheetLayout sheet;
    sheet.path = "Themes/Items/GateItems-hd";
    // The band ends in a rounded tab before the wave counter in the middle of
    // the top bar; the bar's bed runs from x 201, centred 49 above the bottom.
    sheet.add("gate_toptoolbar_back.png", 376, 80, [](cairo_t* cr, double w, double h) {
        // The band's right edge falls at w - 6 = 370, and its radius-22 corner forms the tab. The
        // grain lines stop at w - 12, inside that corner.
        DrawKit::roundedRect(cr, -20, -20, w + 14, h + 14, 22);
        DrawKit::paint(cr, kBarWood, 4);
        for (int i = 0; i < 6; ++i) {
            cairo_move_to(cr, 0, 12 + i * 9);
            cairo_line_to(cr, w - 12, 10 + i * 9);
        }
        DrawKit::stroke(cr, kBarLight, 1.5);
        // This slot is 150 wide, narrower than the 190 on the full-width bars.
        labelSlot(cr, 44, 10, 150, 38);
        coin(cr, 66, 29, 15);
        // The bed is 160 x 28, starting at x 196 and at y h - 63 = 17, so its centre is 49 above
        // the bottom edge.
        DrawKit::roundedRect(cr, 196, h - 49 - 14, 160, 28, 14);
        DrawKit::setColor(cr, Rgb::hex(0x2b1e34), 0.85);
        cairo_fill(cr);
    });
    sheet.add("gate_progress.png", 150, 20, [](cairo_t* cr, double w, double h) {
        progressFill(cr, w, h, Rgb::hex(0xff9f1c));
    });
    sheet.add("gate_toptoolbar_face.png", 376, 80, [](cairo_t* cr, double, double h) {
        // The same rectangle as the back's bed, drawn as an outline.
        DrawKit::roundedRect(cr, 196, h - 49 - 14, 160, 28, 14);
        DrawKit::stroke(cr, DrawKit::ink(), 4);
        // A little gate at the bar's far end.
        const double x = 344, y = h - 49 - 16;
        cairo_move_to(cr, x, y + 32);
        cairo_line_to(cr, x, y + 10);
        cairo_arc(cr, x + 13, y + 10, 13, M_PI, 0);
        cairo_line_to(cr, x + 26, y + 32);
        cairo_close_path(cr);
        DrawKit::paint(cr, Rgb::hex(0x8d99a6), 3);
        DrawKit::roundedRect(cr, x + 7, y + 12, 12, 20, 5);
        DrawKit::paintFlat(cr, Rgb::hex(0x8a5a34), 2);
    });
    sheet.add("gate_tip.png", 140, 60, [](cairo_t* cr, double w, double h) {
        // The rounded body and the tail triangle go into one path and are painted together. The
        // text is centred at (h - 16) / 2 + 2, which is y 24, in the body above the tail.
        DrawKit::roundedRect(cr, 4, 4, w - 8, h - 20, 14);
        cairo_move_to(cr, w / 2 - 10, h - 17);
        cairo_line_to(cr, w / 2, h - 3);
        cairo_line_to(cr, w / 2 + 10, h - 17);
        DrawKit::paint(cr, Rgb{1, 1, 1}, 3);
        DrawKit::outlinedText(cr, "打开大门!", w / 2, (h - 16) / 2 + 2, 20, Rgb::hex(0xff9f1c));
    });
    return sheet;
}

} // namespace

void HudArt::addSheets(std::vector<SheetLayout>& sheets)
{
    // Every sheet with this path gets the bars, so the Items00 sheet must already be in the list
    // when this runs; otherwise no top or bottom bar is added anywhere.
    for (SheetLayout& sheet : sheets) {
        if (sheet.path == "Themes/Items/Items00-hd") {
            addTopBar(sheet);
            addBottomBar(sheet);
        }
    }
    // The boss and gate sheets are new, so appending them after the loop keeps them out of the
    // path check.
    sheets.push_back(bossSheet());
    sheets.push_back(gateSheet());
}
