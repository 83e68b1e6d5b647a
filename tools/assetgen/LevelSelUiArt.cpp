/*
 * Builds the artwork for the level-selection screen as three sheet layouts: the main screen sheet,
 * the theme-lock sheet and the rating prompt. addSheets is the only entry point. It fills each
 * SheetLayout with named frames by calling the per-group functions toolbarSheet, themeAwardSheet,
 * figure and levelInfoSheet in a fixed order, then moves each layout into the caller's vector.
 * Every frame is added as a lambda that takes a cairo context and the frame's width and height.
 * The lambda draws in the frame's own coordinates, mostly with sizes scaled from w and h, through
 * shared helpers such as board, roundButton, lifeStar, cup, badge, pin and instruction. Captured
 * data is kept to small values copied into each lambda.
 */
#include "LevelSelUiArt.h"

#include "DrawKit.h"
#include "ParvelFigure.h"
#include "SheetLayout.h"
#include "TowerMotif.h"
#include "UiKit.h"

#include <pango/pangocairo.h>

#include <cmath>
#include <string>

namespace {

// Palette shared by the painters; kWood is also the default colour for board and the base for the
// lighter and darker wood shades used below.
const Rgb kWood = Rgb::hex(0xc98a4e);
const Rgb kWoodLight = Rgb::hex(0xf2d29a);
const Rgb kGreen = Rgb::hex(0x6fcf4a);
const Rgb kCream = Rgb::hex(0xfff4d6);

// Measures text in pixels with the same bold face and absolute size that text() is called with, so
// instruction can set a label flush against a gap. A throwaway layout and font description are
// built on each call and freed before returning.
double textWidth(cairo_t* cr, const char* text, double size)
{
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* description = pango_font_description_from_string("WenQuanYi Micro Hei Bold");
    // Pango sizes are in Pango units, so the pixel size is multiplied by PANGO_SCALE; with size 26
    // the absolute size is 26 * PANGO_SCALE.
    pango_font_description_set_absolute_size(description, size * PANGO_SCALE);
    pango_layout_set_font_description(layout, description);
    pango_layout_set_text(layout, text, -1);
    PangoRectangle box, logical;
    pango_layout_get_pixel_extents(layout, &box, &logical);
    pango_font_description_free(description);
    g_object_unref(layout);
    // The logical rectangle counts the glyph advances, not just the inked pixels; the ink
    // rectangle in box is not used.
    return logical.width;
}

// Thin wrapper that gives outlined text a white default fill; instruction treats cx as the text's
// horizontal centre.
void text(cairo_t* cr, const char* words, double cx, double cy, double size, const Rgb& fill = Rgb{1, 1, 1})
{
    DrawKit::outlinedText(cr, words, cx, cy, size, fill);
}

// A rounded wooden board, the shared look of panels here.
void board(cairo_t* cr, double x, double y, double w, double h, double radius, const Rgb& color = kWood)
{
    // Outer panel first, then a lighter face inset by 8 on every side with a radius of 0.7 times
    // the outer one; for themeaward_bg (808 x 528 from 6,6) the face spans 792 x 512 from 14,14.
    DrawKit::roundedRect(cr, x, y, w, h, radius);
    DrawKit::paintPanel(cr, color, 4);
    DrawKit::roundedRect(cr, x + 8, y + 8, w - 16, h - 16, radius * 0.7);
    DrawKit::setColor(cr, color.lighter(0.25));
    cairo_fill(cr);
}

// A round button face with an emblem painter.
template <typename Emblem> void roundButton(cairo_t* cr, double w, double h, const Rgb& color, Emblem emblem)
{
    // Drop shadow: a slightly larger ellipse (0.44 against the face's 0.42) moved 3 px down in 25%
    // black, so it peeks out below the face; for a 90 px button that is radius 39.6 at y 48 under
    // a face of radius 37.8 at y 45.
    DrawKit::ellipse(cr, w / 2, h / 2 + 3, w * 0.44, h * 0.44);
    DrawKit::setColor(cr, Rgb{0, 0, 0}, 0.25);
    cairo_fill(cr);
    DrawKit::ellipse(cr, w / 2, h / 2, w * 0.42, h * 0.42);
    DrawKit::paint(cr, color, 4);
    // The emblem is painted last, over the face, and gets the face's centre and radius so it
    // scales with the button.
    emblem(cr, w / 2, h / 2, w * 0.42);
}

void lifeStar(cairo_t* cr, double w, double h, const Rgb& color, double glow)
{
    // A glow of 0 draws no halo; only the flash frames pass a positive value.
    if (glow > 0)
        DrawKit::glow(cr, w / 2, h / 2, w / 2, Rgb::hex(0xfff2a0), glow);
    // Outer radius 0.44w, inner 0.2w, rotated by -pi/2 so one point faces straight up; the centre
    // sits 1 px low.
    DrawKit::star(cr, w / 2, h / 2 + 1, w * 0.44, w * 0.2, 5, -M_PI / 2);
    DrawKit::paint(cr, color, 3);
}

void cup(cairo_t* cr, double cx, double cy, double r, const Rgb& color)
{
    // Closed outline symmetric about cx: a bowl 1.2r wide whose top edge is at cy - 0.6r, curving
    // in to a stem 0.24r wide at cy + 0.3r, then a foot 0.7r wide at cy + 0.7r. With r = 70 the
    // bowl is 84 px across.
    cairo_move_to(cr, cx - r * 0.6, cy - r * 0.6);
    cairo_line_to(cr, cx + r * 0.6, cy - r * 0.6);
    cairo_curve_to(cr, cx + r * 0.6, cy + r * 0.1, cx + r * 0.2, cy + r * 0.25, cx + r * 0.12, cy + r * 0.3);
    cairo_line_to(cr, cx + r * 0.35, cy + r * 0.7);
    cairo_line_to(cr, cx - r * 0.35, cy + r * 0.7);
    cairo_line_to(cr, cx - r * 0.12, cy + r * 0.3);
    cairo_curve_to(cr, cx - r * 0.2, cy + r * 0.25, cx - r * 0.6, cy + r * 0.1, cx - r * 0.6, cy - r * 0.6);
    cairo_close_path(cr);
    DrawKit::paint(cr, color, 3);
}

void badge(cairo_t* cr, double w, double h, const Rgb& color, int kind)
{
    DrawKit::ellipse(cr, w / 2, h / 2, w * 0.44, h * 0.44);
    DrawKit::paint(cr, color, 3.5);
    // kind selects the emblem: 0 a lighter cup, 1 a yellow star, any other value a check mark.
    if (kind == 0) {
        cup(cr, w / 2, h / 2, w * 0.3, color.lighter(0.3));
    } else if (kind == 1) {
        DrawKit::star(cr, w / 2, h / 2, w * 0.3, w * 0.13, 5, -M_PI / 2);
        DrawKit::paintFlat(cr, Rgb::hex(0xffe066), 2.5);
    } else {
        // The check is drawn twice on a rebuilt path, a 9-wide dark pass under a 4-wide white one,
        // which leaves a dark outline around a white tick.
        cairo_move_to(cr, w * 0.3, h * 0.52);
        cairo_line_to(cr, w * 0.45, h * 0.68);
        cairo_line_to(cr, w * 0.72, h * 0.34);
        DrawKit::stroke(cr, DrawKit::ink(), 9);
        cairo_move_to(cr, w * 0.3, h * 0.52);
        cairo_line_to(cr, w * 0.45, h * 0.68);
        cairo_line_to(cr, w * 0.72, h * 0.34);
        DrawKit::stroke(cr, Rgb{1, 1, 1}, 4);
    }
}

// An instruction line with a gap for the number, the gap's left edge at
// gapLeft from the picture's middle.
void instruction(cairo_t* cr, double w, double h, const char* before, const char* after, double gapLeft,
                 double gapWidth)
{
    const double size = 26;
    // left is the gap's left edge in pixels. For the boss line (w 480, gapLeft -84, gapWidth 54)
    // the gap covers 156 to 210, the first words end at 148 and the rest start at 218.
    const double left = w / 2 + gapLeft;
    // An empty string skips its side, so a picture can have words on one side of the gap only.
    if (before[0]) {
        const double width = textWidth(cr, before, size);
        text(cr, before, left - 8 - width / 2, h / 2, size, kCream);
    }
    if (after[0]) {
        const double width = textWidth(cr, after, size);
        text(cr, after, left + gapWidth + 8 + width / 2, h / 2, size, kCream);
    }
    if (!before[0] && !after[0])
        return;
}

void pin(cairo_t* cr, double w, double h, const Rgb& color)
{
    // Ring radius is 0.46w; for the 96 x 116 avatars r is about 44.2 and the hole about 29.1,
    // centred at 48,58.
    const double cx = w / 2, cy = h / 2, r = w * 0.46;
    // Tail triangle from under the ring down to 2 px above the bottom edge; it is painted first so
    // the ring covers its top.
    cairo_move_to(cr, cx - r * 0.5, cy + r * 0.8);
    cairo_line_to(cr, cx, h - 2);
    cairo_line_to(cr, cx + r * 0.5, cy + r * 0.8);
    cairo_close_path(cr);
    DrawKit::paint(cr, color, 3);
    // A ring with a hole for the face behind it.
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    // Starts the inner circle as a separate sub-path so no line joins it to the outer arc.
    cairo_new_sub_path(cr);
    cairo_arc_negative(cr, cx, cy, r * 0.66, 2 * M_PI, 0);
    // Even-odd fill leaves the inner circle empty, and fill_preserve keeps the path so both
    // circles get the ink outline. The rule is set back to winding afterwards so later fills in
    // the same context are not affected.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    DrawKit::setColor(cr, color);
    cairo_fill_preserve(cr);
    DrawKit::stroke(cr, DrawKit::ink(), 3);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

// Adds the still frame stem.png and then frames stem_1.png to stem_<frames>.png, all 150 x 150,
// painted from the same figure number with different poses.
void figure(SheetLayout& sheet, const std::string& stem, int figure, int frames)
{
    auto add = [&](const std::string& name, ParvelPose pose) {
        // figure and the pose are copied into the painter, because pose is a local that changes on
        // each loop pass.
        sheet.add(name, 150, 150, [figure, pose](cairo_t* cr, double w, double h) {
            ParvelFigure::paint(cr, w, h, figure, pose);
        });
    };
    add(stem + ".png", ParvelPose{});
    for (int i = 1; i <= frames; ++i) {
        ParvelPose pose;
        // Over the frames, i runs half a sine period. With frames = 2: frame 1 has bounce 6,
        // squash 1 and cheer on; frame 2 has bounce about 0, squash 0.94 and cheer off. With
        // frames = 4, frame 1 gets bounce 4.24 and squash about 1.042.
        pose.bounce = 6 * std::sin(i * M_PI / frames);
        pose.squash = 1 + 0.06 * std::cos(i * M_PI / frames);
        pose.cheer = i % 2 == 1;
        add(stem + "_" + std::to_string(i) + ".png", pose);
    }
}

void toolbarSheet(SheetLayout& sheet)
{
    sheet.add("stagemap_toolbar_leftbg.png", 330, 110, [](cairo_t* cr, double w, double h) {
        // Both rectangles start above and left of the picture, so only the right and bottom
        // corners show rounded. The outer shape ends at w - 10 and h - 10 and the lighter face at
        // w - 20 and h - 20, leaving a 10 px rim.
        DrawKit::roundedRect(cr, -30, -30, w + 20, h + 20, 34);
        DrawKit::paint(cr, kWood, 4);
        DrawKit::roundedRect(cr, -20, -20, w, h, 26);
        DrawKit::setColor(cr, kWood.lighter(0.25));
        cairo_fill(cr);
    });
    // The bar holds the stars in its top part; the bottom strip stays open
    // for the countdown tag hanging behind it.
    sheet.add("stagemap_toolbar_rightbg.png", 300, 130, [](cairo_t* cr, double w, double h) {
        // With h = 130 the outer shape ends at y 80 and the face at y 60, so the bottom 50 px stay
        // transparent. Both run past the right edge, so only the left corners are rounded.
        DrawKit::roundedRect(cr, 10, -30, w + 20, h - 50 + 30, 30);
        DrawKit::paint(cr, kWood, 4);
        DrawKit::roundedRect(cr, 20, -20, w, h - 70 + 20, 22);
        DrawKit::setColor(cr, kWood.lighter(0.25));
        cairo_fill(cr);
    });
    // Data for the three round buttons; emblem selects the picture drawn on the face (see the
    // branches below).
    struct Icon {
        const char* name;
        uint32_t color;
        int emblem;
    };
    const Icon icons[] = {{"stagemap_toolbar_home.png", 0x5fc4f0, 0},
                          {"stagemap_toolbar_shop.png", 0xff9a3c, 1},
                          {"stagemap_toolbar_leaderboard.png", 0xb58cf0, 2}};
    for (const Icon& icon : icons)
        sheet.add(icon.name, 90, 90, [icon](cairo_t* cr, double w, double h) {
            roundButton(cr, w, h, Rgb::hex(icon.color), [icon](cairo_t* c, double cx, double cy, double r) {
                if (icon.emblem == 0) { // house
                    cairo_move_to(c, cx - r * 0.55, cy);
                    cairo_line_to(c, cx, cy - r * 0.55);
                    cairo_line_to(c, cx + r * 0.55, cy);
                    cairo_close_path(c);
                    DrawKit::paintFlat(c, Rgb::hex(0xff5a4a), 3);
                    DrawKit::roundedRect(c, cx - r * 0.38, cy, r * 0.76, r * 0.5, 3);
                    DrawKit::paintFlat(c, kCream, 3);
                } else if (icon.emblem == 1) { // bag
                    DrawKit::roundedRect(c, cx - r * 0.45, cy - r * 0.25, r * 0.9, r * 0.75, 8);
                    DrawKit::paintFlat(c, kCream, 3);
                    cairo_arc(c, cx, cy - r * 0.25, r * 0.25, M_PI, 2 * M_PI);
                    DrawKit::stroke(c, DrawKit::ink(), 4);
                    DrawKit::star(c, cx, cy + r * 0.12, r * 0.2, r * 0.09, 5, -M_PI / 2);
                    DrawKit::paintFlat(c, Rgb::hex(0xffd23c), 1.5);
                } else { // podium
                    // Left offsets of the three blocks in units of r, each block 0.36r wide,
                    // leaving 0.01r between them. All bottoms sit at cy + 0.4r, so the heights
                    // make the middle block the tallest; it is painted gold.
                    const double widths[] = {-0.55, -0.18, 0.19};
                    const double heights[] = {0.35, 0.6, 0.25};
                    for (int i = 0; i < 3; ++i) {
                        DrawKit::roundedRect(c, cx + r * widths[i], cy + r * 0.4 - r * heights[i], r * 0.36,
                                             r * heights[i], 3);
                        DrawKit::paintFlat(c, i == 1 ? Rgb::hex(0xffd23c) : kCream, 2.5);
                    }
                }
            });
        });
    // Two frames that differ only in body colour: the pressed one uses the wood darkened by 0.85.
    // Each carries the dark box with a colon, a star and +1.
    for (int pressed = 0; pressed < 2; ++pressed)
        sheet.add(pressed ? "stagemap_toolbar_timer_pressed.png" : "stagemap_toolbar_timer_normal.png", 150, 100,
                  [pressed](cairo_t* cr, double w, double h) {
                      const Rgb color = pressed ? kWood.darker(0.85) : kWood;
                      DrawKit::roundedRect(cr, 4, 4, w - 8, h - 8, 16);
                      DrawKit::paint(cr, color, 4);
                      DrawKit::roundedRect(cr, 22, 22, 102, 42, 10);
                      DrawKit::paintFlat(cr, Rgb::hex(0x5a3a22), 2);
                      text(cr, ":", 71, 42, 28);
                      DrawKit::star(cr, 134, 42, 10, 4.5, 5, -M_PI / 2);
                      DrawKit::paintFlat(cr, Rgb::hex(0xffd23c), 2);
                      text(cr, "+1", 134, 74, 16, kCream);
                  });
    sheet.add("stagemap_toolbar_unlimited.png", 300, 130, [](cairo_t* cr, double w, double h) {
        // The panel ends at y 80 of 130 (4 + 130 - 54), matching the open bottom strip of
        // stagemap_toolbar_rightbg. lifeStar is given an 80 x 80 box at the origin, so the star
        // sits at 40,40.
        DrawKit::roundedRect(cr, 10, 4, w - 14, h - 54, 22);
        DrawKit::paint(cr, Rgb::hex(0xff7b5a), 4);
        lifeStar(cr, 80, 80, Rgb::hex(0xffd23c), 0);
        text(cr, "无限生命", w / 2 + 24, (h - 50) / 2 + 4, 34, Rgb::hex(0xfff2a0));
    });
    sheet.add("stagemap_toolbar_limited.png", 200, 54, [](cairo_t* cr, double w, double h) {
        // Radius of half the inner height turns the rectangle into a pill.
        DrawKit::roundedRect(cr, 4, 4, w - 8, h - 8, (h - 8) / 2);
        DrawKit::paint(cr, Rgb::hex(0xff5a4a), 3.5);
        text(cr, "限时特惠", w / 2, h / 2, 24, Rgb::hex(0xfff2a0));
    });
    sheet.add("lifestar_active.png", 44, 44,
              [](cairo_t* cr, double w, double h) { lifeStar(cr, w, h, Rgb::hex(0xffd23c), 0); });
    sheet.add("lifestar_disable.png", 44, 44,
              [](cairo_t* cr, double w, double h) { lifeStar(cr, w, h, Rgb::hex(0x8a7a6a), 0); });
    // Three frames that get brighter and glow more: frame i lightens the star by 0.2i and passes
    // glow 0.35i, so frame 3 has 0.6 and 1.05.
    for (int i = 1; i <= 3; ++i)
        sheet.add("lifestar_flash" + std::to_string(i) + ".png", 44, 44, [i](cairo_t* cr, double w, double h) {
            lifeStar(cr, w, h, Rgb::hex(0xffe066).lighter(0.2 * i), 0.35 * i);
        });
    sheet.add("wheel_btn_bg.png", 260, 260, [](cairo_t* cr, double w, double h) {
        // Sixteen wedges of pi/8 each around the centre, alternating colours at 85% opacity and
        // starting with orange at angle 0.
        for (int i = 0; i < 16; ++i) {
            cairo_move_to(cr, w / 2, h / 2);
            cairo_arc(cr, w / 2, h / 2, w * 0.48, i * M_PI / 8, (i + 1) * M_PI / 8);
            cairo_close_path(cr);
            DrawKit::setColor(cr, i % 2 ? Rgb::hex(0xffe066) : Rgb::hex(0xff9a3c), 0.85);
            cairo_fill(cr);
        }
        DrawKit::ellipse(cr, w / 2, h / 2, w * 0.48, h * 0.48);
        DrawKit::stroke(cr, DrawKit::ink(), 4);
    });
    sheet.add("wheel_btn.png", 200, 200, [](cairo_t* cr, double w, double h) {
        // Only the lower half shows under the top edge of the screen.
        DrawKit::roundedRect(cr, 16, h * 0.5, w - 32, h * 0.46, 20);
        DrawKit::paint(cr, Rgb::hex(0xff5a4a), 4);
        // One star 30 px in from each side edge, 50 px above the bottom.
        for (double x : {30.0, w - 30}) {
            DrawKit::star(cr, x, h - 50, 14, 6, 5, -M_PI / 2);
            DrawKit::paintFlat(cr, Rgb::hex(0xffe066), 2);
        }
        // Dark time box 96 x 44 with the colon at x 100, below the stars' baseline area.
        DrawKit::roundedRect(cr, 52, h - 72, 96, 44, 10);
        DrawKit::paintFlat(cr, Rgb::hex(0x5a2a22), 2);
        text(cr, ":", 100, h - 50, 26);
    });
    sheet.add("newparvel_bg.png", 420, 420, [](cairo_t* cr, double w, double h) {
        board(cr, 10, 10, w - 20, h - 20, 40, Rgb::hex(0x7fc4ff));
    });
    sheet.add("newparvel_cover.png", 420, 420, [](cairo_t* cr, double w, double h) {
        DrawKit::roundedRect(cr, 40, h - 110, w - 80, 70, 20);
        DrawKit::paint(cr, Rgb::hex(0xff5a4a), 4);
        text(cr, "新形象已解锁!", w / 2, h - 75, 34, Rgb::hex(0xfff2a0));
    });
    sheet.add("stage_avatar_single.png", 96, 116,
              [](cairo_t* cr, double w, double h) { pin(cr, w, h, Rgb::hex(0xff7b5a)); });
    sheet.add("stage_avatar_multi.png", 96, 116,
              [](cairo_t* cr, double w, double h) { pin(cr, w, h, Rgb::hex(0x5fc4f0)); });
    // Circle background, then the figure painted into a box 70% the size, moved in by 15% so it is
    // centred. save/restore keeps the translation out of later drawing.
    sheet.add("UserMe.png", 110, 110, [](cairo_t* cr, double w, double h) {
        DrawKit::ellipse(cr, w / 2, h / 2, w * 0.45, h * 0.45);
        DrawKit::paint(cr, Rgb::hex(0x7fc4ff), 4);
        ParvelPose pose;
        cairo_save(cr);
        cairo_translate(cr, w * 0.15, h * 0.15);
        ParvelFigure::paint(cr, w * 0.7, h * 0.7, 1, pose);
        cairo_restore(cr);
    });
}

void themeAwardSheet(SheetLayout& sheet)
{
    sheet.add("themeaward_bg.png", 820, 540, [](cairo_t* cr, double w, double h) {
        board(cr, 6, 6, w - 12, h - 12, 40);
        text(cr, "主题奖杯", w / 2, 58, 40, Rgb::hex(0xfff2a0));
    });
    // The same ellipse is stroked twice, 8 wide in ink and then 4 wide in gold, giving a gold ring
    // with dark edges.
    sheet.add("themeaward_avatar.png", 120, 120, [](cairo_t* cr, double w, double h) {
        DrawKit::ellipse(cr, w / 2, h / 2, w * 0.45, h * 0.45);
        DrawKit::stroke(cr, DrawKit::ink(), 8);
        DrawKit::ellipse(cr, w / 2, h / 2, w * 0.45, h * 0.45);
        DrawKit::stroke(cr, Rgb::hex(0xffd23c), 4);
    });
    sheet.add("themeaward_disable.png", 90, 100, [](cairo_t* cr, double w, double h) {
        // Grey cup with a question mark over the bowl for an award not yet won.
        cup(cr, w / 2, h * 0.45, w * 0.42, Rgb::hex(0x8a7a6a));
        text(cr, "?", w / 2, h * 0.42, 28);
    });
    sheet.add("themeaward_share.png", 150, 70, [](cairo_t* cr, double w, double h) {
        DrawKit::roundedRect(cr, 4, 4, w - 8, h - 8, 20);
        DrawKit::paint(cr, kGreen, 3.5);
        text(cr, "分享", w / 2, h / 2, 30);
    });
}

void levelInfoSheet(SheetLayout& sheet)
{
    sheet.add("stageinfo_rollover_bg.png", 80, 150, [](cairo_t* cr, double w, double h) {
        DrawKit::roundedRect(cr, 4, 4, w - 8, h - 8, 20);
        DrawKit::paint(cr, Rgb::hex(0xffb23c), 4);
    });
    sheet.add("stageinfo_rollover_mission.png", 60, 120,
              [](cairo_t* cr, double w, double h) {
                  // Two characters stacked at 30% and 70% of the height to make vertical text for
                  // the narrow tab.
                  text(cr, "任", w / 2, h * 0.3, 30);
                  text(cr, "务", w / 2, h * 0.7, 30);
              });
    sheet.add("stageinfo_rollover_info.png", 60, 120, [](cairo_t* cr, double w, double h) {
        text(cr, "信", w / 2, h * 0.3, 30);
        text(cr, "息", w / 2, h * 0.7, 30);
    });
    sheet.add("stageinfo_play.png", 300, 100, [](cairo_t* cr, double w, double h) { text(cr, "开始", w / 2, h / 2, 44); });
    // A picture frame over the map preview, laid with its corner at 263 left
    // of and 16 below the dialog's centre: the preview (452 x 278, its corner
    // 45 right and 21 up from there) shows through the window, its edges
    // under the rim. As tall as the title frame allows, so that it ends at
    // the dialog's top edge.
    sheet.add("stageinfo_mapbg_over.png", 542, 304, [](cairo_t* cr, double, double h) {
        // With h = 304, the preview spans x 45 to 497 and y 5 to 283. The rim's outer edge is 3 px
        // outside that, and the window is 9 px inside, so 9 px of each preview edge lies under the
        // wood. Even-odd fill keeps the window transparent.
        const double left = 45, top = h - 21 - 278, right = left + 452, bottom = h - 21;
        DrawKit::roundedRect(cr, left - 3, top - 3, right - left + 6, bottom - top + 6, 14);
        cairo_new_sub_path(cr);
        DrawKit::roundedRect(cr, left + 9, top + 9, right - left - 18, bottom - top - 18, 8);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        DrawKit::setColor(cr, kWood.darker(0.9));
        cairo_fill_preserve(cr);
        DrawKit::stroke(cr, DrawKit::ink(), 4);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    });
    // The five cup badges share one drawing and differ only in colour and emblem kind.
    sheet.add("stageinfo_cup_mission.png", 96, 96,
              [](cairo_t* cr, double w, double h) { badge(cr, w, h, Rgb::hex(0xff7b5a), 1); });
    sheet.add("stageinfo_cup_clear.png", 96, 96,
              [](cairo_t* cr, double w, double h) { badge(cr, w, h, Rgb::hex(0x5fc4f0), 2); });
    sheet.add("stageinfo_cup_gold.png", 96, 96,
              [](cairo_t* cr, double w, double h) { badge(cr, w, h, Rgb::hex(0xffc83c), 0); });
    sheet.add("stageinfo_cup_silver.png", 96, 96,
              [](cairo_t* cr, double w, double h) { badge(cr, w, h, Rgb::hex(0xc9d4de), 0); });
    sheet.add("stageinfo_cup_wood.png", 96, 96,
              [](cairo_t* cr, double w, double h) { badge(cr, w, h, Rgb::hex(0xc98a4e), 0); });
    // Stage-type tags: each 150 x 190 frame holds a coloured label band in its bottom 52 px; the
    // space above is left transparent.
    struct Kind {
        const char* name;
        const char* word;
        uint32_t color;
    };
    const Kind kinds[] = {{"stageinfo_stagenum_boss.png", "限时", 0xff7b5a},
                          {"stageinfo_stagenum_gate.png", "破门", 0xb58cf0},
                          {"stageinfo_stagenum_adv.png", "冒险", 0x5fc4f0}};
    for (const Kind& kind : kinds)
        sheet.add(kind.name, 150, 190, [kind](cairo_t* cr, double w, double h) {
            DrawKit::roundedRect(cr, 14, h - 52, w - 28, 44, 14);
            DrawKit::paint(cr, Rgb::hex(kind.color), 3.5);
            text(cr, kind.word, w / 2, h - 28, 24);
        });
    sheet.add("stageinfo_stagenum_bg.png", 126, 126, [](cairo_t* cr, double w, double h) {
        DrawKit::ellipse(cr, w / 2, h / 2, w * 0.46, h * 0.46);
        DrawKit::paint(cr, Rgb::hex(0x5a3a22), 4);
        // The small caption sits at 74% of the height, below the disc's middle.
        text(cr, "关卡", w / 2, h * 0.74, 18, kCream);
    });
    sheet.add("stageinfo_ins_boss.png", 480, 44,
              [](cairo_t* cr, double w, double h) { instruction(cr, w, h, "在", "秒内击败首领", -84, 54); });
    sheet.add("stageinfo_ins_gate.png", 480, 44,
              [](cairo_t* cr, double w, double h) { text(cr, "摧毁敌人的大门", w / 2, h / 2, 26, kCream); });
    sheet.add("stageinfo_ins_adv.png", 480, 44,
              [](cairo_t* cr, double w, double h) { instruction(cr, w, h, "抵挡", "波怪物的进攻", -124, 38); });
    sheet.add("stageinfo_title_mission.png", 260, 60,
              [](cairo_t* cr, double w, double h) { text(cr, "关卡任务", w / 2, h / 2, 40, Rgb::hex(0xfff2a0)); });
    // One box width apart from 228 left of the centre: the middle box centred.
    sheet.add("stageinfo_mission_bg.png", 228, 270, [](cairo_t* cr, double w, double h) {
        DrawKit::roundedRect(cr, 6, 6, w - 12, h - 12, 20);
        DrawKit::paintPanel(cr, kWoodLight, 3.5);
    });
    sheet.add("stageinfo_mission_checked.png", 90, 70, [](cairo_t* cr, double w, double h) {
        // Same double-stroke trick as the badge tick: a 16-wide ink pass under a 9-wide green one.
        cairo_move_to(cr, w * 0.18, h * 0.5);
        cairo_line_to(cr, w * 0.42, h * 0.8);
        cairo_line_to(cr, w * 0.84, h * 0.2);
        DrawKit::stroke(cr, DrawKit::ink(), 16);
        cairo_move_to(cr, w * 0.18, h * 0.5);
        cairo_line_to(cr, w * 0.42, h * 0.8);
        cairo_line_to(cr, w * 0.84, h * 0.2);
        DrawKit::stroke(cr, kGreen, 9);
    });
    // Frame keys in TowerMotif::Kind order: key i names the picture drawn for kind i. The list
    // must hold exactly the 15 entries the loop reads.
    const char* const keys[] = {"tbottle", "tshit",  "tstar",  "tsun",  "tball", "ticefan", "tmoon",  "tflashght",
                                "tarrow",  "trocket", "tplane", "tfish", "tanchor", "tcuttle", "trandom"};
    for (int i = 0; i < 15; ++i) {
        const auto motif = static_cast<TowerMotif::Kind>(i);
        sheet.add(std::string("stower_") + keys[i] + ".png", 56, 56, [motif](cairo_t* cr, double w, double h) {
            DrawKit::roundedRect(cr, 3, 3, w - 6, h - 6, 12);
            // Tile tinted with the motif's own colour lightened by 0.55, so the motif drawn on top
            // stays readable.
            DrawKit::paint(cr, TowerMotif::color(motif).lighter(0.55), 3);
            TowerMotif::draw(cr, motif, w / 2, h / 2, w * 0.3, 1, 0);
        });
    }
}

} // namespace

void LevelSelUiArt::addSheets(std::vector<SheetLayout>& sheets)
{
    // Main sheet, filled in order: toolbar items, theme award, the four figures (3, 5, 5 and 3
    // frames), then level information.
    SheetLayout screen;
    screen.path = "Themes/LevelSelect/LevelSel02-hd";
    toolbarSheet(screen);
    themeAwardSheet(screen);
    figure(screen, "shop_parvel_boy", 1, 2);
    figure(screen, "shop_parvel_girl", 2, 4);
    figure(screen, "shop_parvel_fat", 3, 4);
    figure(screen, "shop_parvel_old", 4, 2);
    levelInfoSheet(screen);
    // The finished layout is moved into the output; the local is not used again.
    sheets.push_back(std::move(screen));

    SheetLayout lock;
    lock.path = "Themes/scene/themelocked";
    lock.add("themelocked_title.png", 380, 70,
             [](cairo_t* cr, double w, double h) { text(cr, "新主题尚未开启", w / 2, h / 2, 42, Rgb::hex(0xfff2a0)); });
    // Thin 12 x 300 vertical divider.
    lock.add("themelocked_sep.png", 12, 300, [](cairo_t* cr, double w, double h) {
        DrawKit::roundedRect(cr, 3, 3, w - 6, h - 6, 3);
        DrawKit::paintFlat(cr, kWood.darker(0.8), 2);
    });
    lock.add("themelocked_goldcup.png", 300, 260, [](cairo_t* cr, double w, double h) {
        cup(cr, w / 2, h * 0.36, 70, Rgb::hex(0xffc83c));
        text(cr, "集齐40个金杯", w / 2, h * 0.74, 28, kCream);
    });
    lock.add("themelocked_buy.png", 300, 260, [](cairo_t* cr, double w, double h) {
        // Purple block with a yellow circle and bar drawn over its upper part, above the caption.
        DrawKit::roundedRect(cr, w / 2 - 60, h * 0.16, 120, 100, 16);
        DrawKit::paint(cr, Rgb::hex(0xb58cf0), 3.5);
        DrawKit::ellipse(cr, w / 2, h * 0.3, 16, 16);
        DrawKit::paintFlat(cr, Rgb::hex(0xffd23c), 3);
        DrawKit::roundedRect(cr, w / 2 - 6, h * 0.3, 12, 34, 4);
        DrawKit::paintFlat(cr, Rgb::hex(0xffd23c), 3);
        text(cr, "或直接开启", w / 2, h * 0.74, 28, kCream);
    });
    // Sized with UiKit's medium button constants, so this label fits that button's size.
    lock.add("themelocked_unlock.png", UiKit::kMediumButtonWidth, UiKit::kMediumButtonHeight, [](cairo_t* cr, double w, double h) { text(cr, "立即开启", w / 2, h / 2, 38); });
    sheets.push_back(std::move(lock));

    SheetLayout rate;
    rate.path = "Themes/Items/pingfen-hd";
    // Five stars 80 px apart centred on the middle: x = w/2 - 160 through w/2 + 160, which is 150
    // to 470 for w = 620.
    rate.add("rate.jpg", 620, 360, [](cairo_t* cr, double w, double h) {
        DrawKit::roundedRect(cr, 6, 6, w - 12, h - 12, 30);
        DrawKit::paint(cr, Rgb::hex(0x7fc4ff), 4);
        for (int i = 0; i < 5; ++i) {
            DrawKit::star(cr, w / 2 - 160 + 80 * i, h * 0.3, 34, 15, 5, -M_PI / 2);
            DrawKit::paint(cr, Rgb::hex(0xffd23c), 3);
        }
        text(cr, "喜欢这个游戏吗?", w / 2, h * 0.58, 40);
        text(cr, "给我们五星好评, 送200宝石!", w / 2, h * 0.8, 30, Rgb::hex(0xfff2a0));
    });
    sheets.push_back(std::move(rate));
}
