/*
 * Draws the tower motifs with cairo. color gives each Kind a fixed colour, draw paints the full
 * turret figure at a centre and radius, and drawShot paints the smaller projectile. All three
 * switch on Kind, so a new kind needs a colour entry and a case in both switches. level adds trims
 * through crown and band, plus some per-case extras. phase animates one part of the figure, such
 * as rotation, sway, flap or glow. Each shape is built as a cairo path and then passed to a
 * DrawKit paint or stroke call.
 */
#include "TowerMotif.h"

#include "DrawKit.h"
#include "ParvelFigure.h"

#include <cmath>

using K = TowerMotif::Kind;

Rgb TowerMotif::color(Kind kind)
{
    // Seventeen colours, indexed directly by the Kind value, so their order must follow the enum's
    // order.
    static const uint32_t colors[] = {0x4cc26a, 0xa0673a, 0xffd23f, 0xff8a2b, 0xa66cff, 0x5fd4f0,
                                      0x8f9cff, 0x35b7a3, 0xe0474c, 0x8aa0b8, 0x4a90ff, 0x2ec4b6,
                                      0x3d5a98, 0xff7eb6, 0xf4f4f4, 0xff9fc0, 0xffb070};
    return Rgb::hex(colors[kind]);
}

// Drawn only from level 3 up. The outline rises from the base line at cy to three peaks, the
// middle one 0.45r high and the outer two 0.35r high.
void TowerMotif::crown(cairo_t* cr, double cx, double cy, double r, int level)
{
    if (level < 3)
        return;
    const double w = r * 0.5;
    cairo_move_to(cr, cx - w, cy);
    cairo_line_to(cr, cx - w, cy - r * 0.35);
    cairo_line_to(cr, cx - w * 0.5, cy - r * 0.15);
    cairo_line_to(cr, cx, cy - r * 0.45);
    cairo_line_to(cr, cx + w * 0.5, cy - r * 0.15);
    cairo_line_to(cr, cx + w, cy - r * 0.35);
    cairo_line_to(cr, cx + w, cy);
    cairo_close_path(cr);
    DrawKit::paint(cr, Rgb::hex(0xffcc33), 2.5);
}

namespace {

// A pill-shaped band from level 2 up: light grey at level 2 and gold from level 3. Nothing is
// drawn below level 2.
void band(cairo_t* cr, double cx, double cy, double w, double h, int level)
{
    if (level < 2)
        return;
    DrawKit::roundedRect(cr, cx - w / 2, cy - h / 2, w, h, h / 2);
    DrawKit::paintFlat(cr, level >= 3 ? Rgb::hex(0xffcc33) : Rgb::hex(0xe8e8f0), 2);
}

// Two eyes 0.32r either side of centre and a mouth 0.32r below it.
void faceOn(cairo_t* cr, double cx, double cy, double r)
{
    DrawKit::eye(cr, cx - r * 0.32, cy, r * 0.2);
    DrawKit::eye(cr, cx + r * 0.32, cy, r * 0.2);
    DrawKit::mouth(cr, cx, cy + r * 0.32, r * 0.45, 0.8);
}

} // namespace

void TowerMotif::draw(cairo_t* cr, Kind kind, double cx, double cy, double r, int level, double phase)
{
    const Rgb base = color(kind);
    // Line width scales with the radius but never drops below 2.5: r 22 gives 3.08, and r 10 gives
    // 2.5.
    const double lw = std::fmax(2.5, r * 0.14);
    switch (kind) {
    case K::Bottle: {
        // The rounded body and the tapered neck are both built before one paint call, then come
        // the cork and the label. The label turns gold at level 3, and a red star is added to it
        // from level 2.
        DrawKit::roundedRect(cr, cx - r * 0.55, cy - r * 0.35, r * 1.1, r * 1.25, r * 0.35);
        cairo_move_to(cr, cx - r * 0.22, cy - r * 0.3);
        cairo_line_to(cr, cx - r * 0.18, cy - r * 0.85);
        cairo_line_to(cr, cx + r * 0.18, cy - r * 0.85);
        cairo_line_to(cr, cx + r * 0.22, cy - r * 0.3);
        cairo_close_path(cr);
        DrawKit::paint(cr, base, lw);
        DrawKit::roundedRect(cr, cx - r * 0.22, cy - r * 1.1, r * 0.44, r * 0.3, r * 0.1);
        DrawKit::paint(cr, Rgb::hex(0xc98a4b), lw * 0.7);
        DrawKit::roundedRect(cr, cx - r * 0.45, cy + r * 0.05, r * 0.9, r * 0.4, r * 0.08);
        DrawKit::paintFlat(cr, level >= 3 ? Rgb::hex(0xffcc33) : Rgb::hex(0xfff4d6), lw * 0.6);
        if (level >= 2) {
            DrawKit::star(cr, cx, cy + r * 0.25, r * 0.16, r * 0.07, 5, 0);
            DrawKit::paintFlat(cr, Rgb::hex(0xe0474c), 1);
        }
        break;
    }
    case K::Poop: {
        // Three stacked tiers, each 28 percent smaller and 0.42r higher than the one below and
        // slightly lighter. The middle tier is nudged 0.06r to the right.
        for (int i = 0; i < 3; ++i) {
            const double k = 1 - i * 0.28;
            DrawKit::ellipse(cr, cx + (i == 1 ? r * 0.06 : 0), cy + r * 0.45 - i * r * 0.42, r * 0.8 * k, r * 0.36 * k);
            DrawKit::paint(cr, base.lighter(i * 0.08), lw);
        }
        // A curl on top is stroked in ink, followed by two eyes and the level band near the
        // bottom.
        cairo_move_to(cr, cx, cy - r * 0.7);
        cairo_curve_to(cr, cx + r * 0.2, cy - r * 0.95, cx + r * 0.05, cy - r * 1.05, cx + r * 0.25, cy - r * 1.1);
        DrawKit::stroke(cr, DrawKit::ink(), lw);
        DrawKit::eye(cr, cx - r * 0.25, cy + r * 0.05, r * 0.16);
        DrawKit::eye(cr, cx + r * 0.25, cy + r * 0.05, r * 0.16);
        band(cr, cx, cy + r * 0.55, r * 1.2, r * 0.18, level);
        break;
    }
    case K::Star: {
        // The star turns 0.3 radians over a full phase. Its crown is added after the switch.
        DrawKit::star(cr, cx, cy, r, r * 0.5, 5, phase * 0.3);
        DrawKit::paint(cr, base, lw);
        faceOn(cr, cx, cy + r * 0.05, r * 0.7);
        break;
    }
    case K::Sun: {
        // The ray count grows with level: 12, 14 and 16 points for levels 1 to 3.
        DrawKit::star(cr, cx, cy, r, r * 0.7, 10 + level * 2, phase * 0.5);
        DrawKit::paint(cr, base, lw);
        DrawKit::ellipse(cr, cx, cy, r * 0.62, r * 0.62);
        DrawKit::paint(cr, Rgb::hex(0xffd23f), lw * 0.8);
        faceOn(cr, cx, cy, r * 0.6);
        break;
    }
    case K::Orb: {
        // The glow strengthens from 0.5 to 0.8 as phase goes from 0 to 1. A flat ellipse is
        // stroked as a ring, and one moon per level rides it 120 degrees apart.
        DrawKit::glow(cr, cx, cy, r * 1.2, base.lighter(0.3), 0.5 + 0.3 * phase);
        DrawKit::ellipse(cr, cx, cy, r * 0.75, r * 0.75);
        DrawKit::paint(cr, base, lw);
        DrawKit::ellipse(cr, cx, cy, r * 1.0, r * 0.3);
        DrawKit::stroke(cr, Rgb::hex(0xffe066), lw * 0.7);
        for (int i = 0; i < level; ++i) {
            const double a = phase * 2 * M_PI + i * 2 * M_PI / 3;
            DrawKit::ellipse(cr, cx + std::cos(a) * r * 0.95, cy + std::sin(a) * r * 0.3, r * 0.12, r * 0.12);
            DrawKit::paintFlat(cr, Rgb::hex(0xfff2a0), 1.5);
        }
        break;
    }
    case K::IceFan: {
        // Blades number level plus two, so 3 to 5. A full phase turns the fan by one blade
        // spacing. Each ellipse is built under the rotation; cairo keeps a path in the coordinates
        // it was built in, so it stays rotated after restore.
        const int blades = 3 + level - 1;
        for (int i = 0; i < blades; ++i) {
            const double a = phase * 2 * M_PI / blades + i * 2 * M_PI / blades;
            cairo_save(cr);
            cairo_translate(cr, cx, cy);
            cairo_rotate(cr, a);
            DrawKit::ellipse(cr, 0, -r * 0.55, r * 0.28, r * 0.55);
            cairo_restore(cr);
            DrawKit::paint(cr, base, lw * 0.8);
        }
        DrawKit::star(cr, cx, cy, r * 0.35, r * 0.15, 6, 0);
        DrawKit::paintFlat(cr, Rgb{1, 1, 1}, lw * 0.6);
        break;
    }
    case K::Moon: {
        // The new sub-path keeps the arc from joining any earlier point. A half circle of radius r
        // on the left returns along a smaller, slightly offset arc, which cuts the crescent.
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx, cy, r, 0.5 * M_PI, 1.5 * M_PI);
        cairo_arc_negative(cr, cx + r * 0.05, cy, r * 0.7, 1.5 * M_PI, 0.5 * M_PI);
        cairo_close_path(cr);
        DrawKit::paint(cr, base.lighter(0.25), lw);
        DrawKit::eye(cr, cx - r * 0.55, cy - r * 0.1, r * 0.15);
        // One small star per level down the right side, spaced 0.55r apart.
        for (int i = 0; i < level; ++i) {
            DrawKit::star(cr, cx + r * 0.5, cy - r * 0.6 + i * r * 0.55, r * 0.2, r * 0.09, 4, phase);
            DrawKit::paintFlat(cr, Rgb::hex(0xfff2a0), 1.5);
        }
        break;
    }
    case K::Torch: {
        // Body, head and lens are tilted 0.35 radians inside save and restore. The glow is drawn
        // after restore in untilted coordinates and only when phase is above 0, so phase 0 is
        // unlit.
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, -0.35);
        DrawKit::roundedRect(cr, -r * 0.32, -r * 0.2, r * 0.64, r * 1.1, r * 0.15);
        DrawKit::paint(cr, base, lw);
        cairo_move_to(cr, -r * 0.32, -r * 0.2);
        cairo_line_to(cr, -r * 0.6, -r * 0.85);
        cairo_line_to(cr, r * 0.6, -r * 0.85);
        cairo_line_to(cr, r * 0.32, -r * 0.2);
        cairo_close_path(cr);
        DrawKit::paint(cr, base.darker(0.8), lw);
        DrawKit::ellipse(cr, 0, -r * 0.85, r * 0.6, r * 0.18);
        DrawKit::paint(cr, Rgb::hex(0xfff27a), lw * 0.7);
        band(cr, 0, r * 0.3, r * 0.7, r * 0.18, level);
        cairo_restore(cr);
        if (phase > 0)
            DrawKit::glow(cr, cx - r * 0.3, cy - r * 0.8, r * 0.9, Rgb::hex(0xfff27a), 0.8 * phase);
        break;
    }
    case K::Bow: {
        // pull lowers the middle of the string and the arrow by up to a quarter radius. The limb
        // arc is stroked wide in ink and then, rebuilt, narrower in colour on top, leaving an ink
        // outline.
        const double pull = phase * r * 0.25;
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx, cy + r * 0.4, r * 0.9, 1.15 * M_PI, 1.85 * M_PI);
        DrawKit::stroke(cr, DrawKit::ink(), lw * 1.9);
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx, cy + r * 0.4, r * 0.9, 1.15 * M_PI, 1.85 * M_PI);
        DrawKit::stroke(cr, base, lw);
        // The string ends use the arc's end angles, so they meet the limb tips.
        cairo_move_to(cr, cx + r * 0.9 * std::cos(1.15 * M_PI), cy + r * 0.4 + r * 0.9 * std::sin(1.15 * M_PI));
        cairo_line_to(cr, cx, cy + r * 0.45 + pull);
        cairo_line_to(cr, cx + r * 0.9 * std::cos(1.85 * M_PI), cy + r * 0.4 + r * 0.9 * std::sin(1.85 * M_PI));
        DrawKit::stroke(cr, DrawKit::ink(), 1.5);
        // The arrow is this kind's own shot at 0.55r and phase 0.
        drawShot(cr, kind, cx, cy - r * 0.1 + pull, r * 0.55, level, 0);
        break;
    }
    case K::Rocket: {
        // The body is two mirrored curves. Both fins go into one path and are painted red
        // together, and the flame glow is drawn only when phase is above 0.
        cairo_move_to(cr, cx, cy - r);
        cairo_curve_to(cr, cx + r * 0.45, cy - r * 0.6, cx + r * 0.4, cy + r * 0.2, cx + r * 0.32, cy + r * 0.6);
        cairo_line_to(cr, cx - r * 0.32, cy + r * 0.6);
        cairo_curve_to(cr, cx - r * 0.4, cy + r * 0.2, cx - r * 0.45, cy - r * 0.6, cx, cy - r);
        cairo_close_path(cr);
        DrawKit::paint(cr, base.lighter(0.3), lw);
        cairo_move_to(cr, cx - r * 0.32, cy + r * 0.1);
        cairo_line_to(cr, cx - r * 0.7, cy + r * 0.75);
        cairo_line_to(cr, cx - r * 0.3, cy + r * 0.6);
        cairo_close_path(cr);
        cairo_move_to(cr, cx + r * 0.32, cy + r * 0.1);
        cairo_line_to(cr, cx + r * 0.7, cy + r * 0.75);
        cairo_line_to(cr, cx + r * 0.3, cy + r * 0.6);
        cairo_close_path(cr);
        DrawKit::paint(cr, Rgb::hex(0xe0474c), lw * 0.8);
        DrawKit::ellipse(cr, cx, cy - r * 0.25, r * 0.2, r * 0.2);
        DrawKit::paintFlat(cr, Rgb::hex(0x9fe3ff), lw * 0.6);
        band(cr, cx, cy + r * 0.3, r * 0.65, r * 0.16, level);
        if (phase > 0)
            DrawKit::glow(cr, cx, cy + r * 0.85, r * 0.6, Rgb::hex(0xffa030), phase);
        break;
    }
    case K::Plane: {
        DrawKit::ellipse(cr, cx, cy, r * 0.28, r * 0.95);
        DrawKit::paint(cr, base, lw);
        cairo_move_to(cr, cx - r, cy + r * 0.1);
        cairo_line_to(cr, cx + r, cy + r * 0.1);
        cairo_line_to(cr, cx + r * 0.9, cy - r * 0.2);
        cairo_line_to(cr, cx - r * 0.9, cy - r * 0.2);
        cairo_close_path(cr);
        DrawKit::paint(cr, base.lighter(0.35), lw * 0.8);
        cairo_move_to(cr, cx - r * 0.45, cy + r * 0.8);
        cairo_line_to(cr, cx + r * 0.45, cy + r * 0.8);
        cairo_line_to(cr, cx + r * 0.35, cy + r * 0.6);
        cairo_line_to(cr, cx - r * 0.35, cy + r * 0.6);
        cairo_close_path(cr);
        DrawKit::paint(cr, base.lighter(0.35), lw * 0.7);
        DrawKit::ellipse(cr, cx, cy - r * 0.45, r * 0.15, r * 0.22);
        DrawKit::paintFlat(cr, Rgb::hex(0x9fe3ff), lw * 0.5);
        cairo_save(cr);
        cairo_translate(cr, cx, cy - r * 0.95);
        // The propeller turns π over a full phase. Its ellipse is built under the rotation and
        // painted after restore.
        cairo_rotate(cr, phase * M_PI);
        DrawKit::ellipse(cr, 0, 0, r * 0.45, r * 0.08);
        cairo_restore(cr);
        DrawKit::paintFlat(cr, Rgb::hex(0x555566), 1.5);
        band(cr, cx, cy + r * 0.25, r * 0.5, r * 0.15, level);
        break;
    }
    case K::Fish: {
        cairo_move_to(cr, cx - r * 0.9, cy);
        cairo_curve_to(cr, cx - r * 0.4, cy - r * 0.75, cx + r * 0.5, cy - r * 0.6, cx + r * 0.65, cy);
        cairo_curve_to(cr, cx + r * 0.5, cy + r * 0.6, cx - r * 0.4, cy + r * 0.75, cx - r * 0.9, cy);
        cairo_close_path(cr);
        DrawKit::paint(cr, base, lw);
        // The tail moves up and down by up to 0.15r with the sine of the phase. A light stripe is
        // added from level 2, and a crown at level 3.
        const double flap = std::sin(phase * 2 * M_PI) * r * 0.15;
        cairo_move_to(cr, cx + r * 0.6, cy);
        cairo_line_to(cr, cx + r * 1.0, cy - r * 0.45 + flap);
        cairo_line_to(cr, cx + r * 1.0, cy + r * 0.45 + flap);
        cairo_close_path(cr);
        DrawKit::paint(cr, base.darker(0.85), lw * 0.8);
        DrawKit::eye(cr, cx - r * 0.45, cy - r * 0.12, r * 0.18, -0.5, 0);
        if (level >= 2) {
            cairo_move_to(cr, cx - r * 0.05, cy - r * 0.45);
            cairo_line_to(cr, cx - r * 0.05, cy + r * 0.45);
            DrawKit::stroke(cr, base.lighter(0.5), lw * 0.6);
        }
        crown(cr, cx, cy - r * 0.5, r, level);
        break;
    }
    case K::Anchor: {
        // The whole anchor tilts by up to 0.15 radians. Shank, arms and stock are stroked wide in
        // ink, then rebuilt and stroked narrower in colour so the ink shows as an outline. The
        // ring turns gold at level 3.
        const double sway = std::sin(phase * 2 * M_PI) * 0.15;
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, sway);
        cairo_move_to(cr, 0, -r * 0.7);
        cairo_line_to(cr, 0, r * 0.8);
        cairo_new_sub_path(cr);
        cairo_arc_negative(cr, 0, r * 0.1, r * 0.75, M_PI * 0.95, M_PI * 0.05);
        cairo_move_to(cr, -r * 0.45, -r * 0.35);
        cairo_line_to(cr, r * 0.45, -r * 0.35);
        DrawKit::stroke(cr, DrawKit::ink(), lw * 2.6);
        cairo_move_to(cr, 0, -r * 0.7);
        cairo_line_to(cr, 0, r * 0.8);
        cairo_new_sub_path(cr);
        cairo_arc_negative(cr, 0, r * 0.1, r * 0.75, M_PI * 0.95, M_PI * 0.05);
        cairo_move_to(cr, -r * 0.45, -r * 0.35);
        cairo_line_to(cr, r * 0.45, -r * 0.35);
        DrawKit::stroke(cr, base.lighter(0.2), lw * 1.2);
        DrawKit::ellipse(cr, 0, -r * 0.82, r * 0.22, r * 0.22);
        DrawKit::paint(cr, level >= 3 ? Rgb::hex(0xffcc33) : base.lighter(0.2), lw * 0.7);
        cairo_restore(cr);
        break;
    }
    case K::Squid: {
        // Five tentacles 0.25r apart, each waving one radian out of step with its neighbour. The
        // ink and colour passes use identical loops so the outlines line up, and the body painted
        // afterwards covers the tentacle roots.
        for (int i = 0; i < 5; ++i) {
            const double x = cx - r * 0.5 + i * r * 0.25;
            const double wave = std::sin(phase * 2 * M_PI + i) * r * 0.12;
            cairo_move_to(cr, x, cy + r * 0.2);
            cairo_curve_to(cr, x + wave, cy + r * 0.5, x - wave, cy + r * 0.7, x + wave, cy + r * 0.95);
        }
        DrawKit::stroke(cr, DrawKit::ink(), lw * 2.2);
        for (int i = 0; i < 5; ++i) {
            const double x = cx - r * 0.5 + i * r * 0.25;
            const double wave = std::sin(phase * 2 * M_PI + i) * r * 0.12;
            cairo_move_to(cr, x, cy + r * 0.2);
            cairo_curve_to(cr, x + wave, cy + r * 0.5, x - wave, cy + r * 0.7, x + wave, cy + r * 0.95);
        }
        DrawKit::stroke(cr, base, lw);
        cairo_move_to(cr, cx, cy - r);
        cairo_curve_to(cr, cx + r * 0.75, cy - r * 0.5, cx + r * 0.7, cy + r * 0.4, cx, cy + r * 0.4);
        cairo_curve_to(cr, cx - r * 0.7, cy + r * 0.4, cx - r * 0.75, cy - r * 0.5, cx, cy - r);
        cairo_close_path(cr);
        DrawKit::paint(cr, base, lw);
        faceOn(cr, cx, cy - r * 0.05, r * 0.6);
        crown(cr, cx, cy - r * 0.85, r, level);
        break;
    }
    case K::Dice: {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        // The die tilts from -0.3 to +0.3 radians as phase goes from 0 to 1.
        cairo_rotate(cr, (phase - 0.5) * 0.6);
        DrawKit::roundedRect(cr, -r * 0.8, -r * 0.8, r * 1.6, r * 1.6, r * 0.35);
        DrawKit::paint(cr, Rgb::hex(0xfff4d6), lw);
        cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr, r * 1.3);
        cairo_text_extents_t extents;
        cairo_text_extents(cr, "?", &extents);
        // Subtracting the bearing and half the ink size puts the middle of the glyph's box at the
        // rotated origin.
        cairo_move_to(cr, -extents.width / 2 - extents.x_bearing, -extents.height / 2 - extents.y_bearing);
        cairo_text_path(cr, "?");
        DrawKit::paintFlat(cr, Rgb::hex(0xe0474c), 2);
        cairo_restore(cr);
        break;
    }
    case K::SnowCannon:
    case K::RocketPack: {
        // The Parvel's own figures: the pink one with a snow cannon, the old
        // one with a rocket on the shoulder.
        const bool snow = kind == K::SnowCannon;
        ParvelPose pose;
        // The figure bobs, with squash varying by up to 4 percent over the phase.
        pose.squash = 1 + 0.04 * std::sin(phase * 2 * M_PI);
        cairo_save(cr);
        // A box three radii wide whose ground line meets the platform.
        cairo_translate(cr, cx - r * 1.5, cy + r * 0.82 - r * 3 * 0.94);
        ParvelFigure::paint(cr, r * 3, r * 3, snow ? 2 : 4, pose);
        cairo_restore(cr);
        if (snow) {
            cairo_save(cr);
            cairo_translate(cr, cx + r * 0.95, cy + r * 0.75);
            // The barrel's tilt falls from 0.5 toward 0.35 radians as phase rises, and the
            // snowball climbs by up to 0.2r.
            cairo_rotate(cr, 0.5 - 0.15 * phase);
            DrawKit::roundedRect(cr, -r * 0.2, -r * 0.9, r * 0.4, r * 0.9, r * 0.1);
            cairo_restore(cr);
            DrawKit::paint(cr, Rgb::hex(0x5fb4ff), lw * 0.8);
            DrawKit::ellipse(cr, cx + r * 1.4, cy - r * 0.05 - phase * r * 0.2, r * 0.2, r * 0.2);
            DrawKit::paintFlat(cr, Rgb{1, 1, 1}, lw * 0.5);
        } else {
            cairo_save(cr);
            // A tube fixed at 0.5 radians, with a rocket shot on top that rises by up to 0.2r.
            cairo_translate(cr, cx + r * 0.55, cy - r * 0.25);
            cairo_rotate(cr, 0.5);
            DrawKit::roundedRect(cr, -r * 0.22, -r * 0.95, r * 0.44, r * 1.2, r * 0.12);
            cairo_restore(cr);
            DrawKit::paint(cr, Rgb::hex(0x6a7a8a), lw * 0.8);
            // Passing K::Rocket with phase 0 draws this rocket with no flame glow.
            drawShot(cr, K::Rocket, cx + r * 1.05, cy - r * 0.95 - phase * r * 0.2, r * 0.4, 1, 0);
        }
        break;
    }
    }
    // Star and Sun get a crown 0.75r above centre at full radius. Bottle, Orb and Moon get one
    // 0.9r above centre at 0.8 of the radius. Fish and Squid draw their own crowns inside their
    // cases, and crown draws only from level 3.
    if (kind == K::Star || kind == K::Sun)
        crown(cr, cx, cy - r * 0.75, r, level);
    else if (kind == K::Bottle || kind == K::Orb || kind == K::Moon)
        crown(cr, cx, cy - r * 0.9, r * 0.8, level);
}

void TowerMotif::drawShot(cairo_t* cr, Kind kind, double cx, double cy, double r, int level, double phase)
{
    const Rgb base = color(kind);
    // The line width is taken from the radius before level growth, with a floor of 1.5.
    const double lw = std::fmax(1.5, r * 0.16);
    // Each level above 1 enlarges the shot by 12 percent, so level 3 gives r times 1.24.
    const double grow = 1 + 0.12 * (level - 1);
    r *= grow;
    switch (kind) {
    case K::Bottle:
        // The bottle spins one full turn over a phase. Body and neck are built under the rotation
        // and painted before restore.
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, phase * 2 * M_PI);
        DrawKit::roundedRect(cr, -r * 0.35, -r * 0.3, r * 0.7, r * 0.9, r * 0.2);
        DrawKit::roundedRect(cr, -r * 0.14, -r * 0.75, r * 0.28, r * 0.5, r * 0.08);
        DrawKit::paint(cr, base, lw);
        cairo_restore(cr);
        break;
    case K::Poop:
        DrawKit::blob(cr, cx, cy, r * 0.7, r * 0.6, 0.12, 5, phase * 6);
        DrawKit::paint(cr, base, lw);
        break;
    case K::Star:
        // The star spins one full turn over a phase.
        DrawKit::star(cr, cx, cy, r, r * 0.45, 5, phase * 2 * M_PI);
        DrawKit::paint(cr, base, lw);
        break;
    case K::Sun:
        DrawKit::glow(cr, cx, cy, r, Rgb::hex(0xffd23f), 0.9);
        DrawKit::star(cr, cx, cy, r * 0.8, r * 0.45, 8, phase * M_PI);
        DrawKit::paint(cr, base, lw);
        break;
    case K::Orb:
        DrawKit::glow(cr, cx, cy, r, base.lighter(0.4), 0.9);
        // The core width pulses between 0.3r and 0.5r over a phase, using 6.28 as the angle step.
        DrawKit::ellipse(cr, cx, cy, r * (0.4 + 0.1 * std::sin(phase * 6.28)), r * 0.45);
        DrawKit::paintFlat(cr, Rgb::hex(0xf0e0ff), lw * 0.6);
        break;
    case K::IceFan:
        // Phase is passed straight through as the star's turn, so it rotates by up to one radian.
        DrawKit::star(cr, cx, cy, r, r * 0.3, 6, phase);
        DrawKit::paint(cr, Rgb::hex(0xd8f6ff), lw);
        break;
    case K::Moon:
        cairo_new_sub_path(cr);
        // Both arcs and the inner circle's offset turn by the same phase angle, so the crescent
        // rotates as a whole.
        cairo_arc(cr, cx, cy, r * 0.8, 0.5 * M_PI + phase * 6.28, 1.5 * M_PI + phase * 6.28);
        cairo_arc_negative(cr, cx + r * 0.1 * std::cos(phase * 6.28), cy + r * 0.1 * std::sin(phase * 6.28), r * 0.55,
                           1.5 * M_PI + phase * 6.28, 0.5 * M_PI + phase * 6.28);
        cairo_close_path(cr);
        DrawKit::paint(cr, base.lighter(0.3), lw);
        break;
    case K::Torch:
        DrawKit::glow(cr, cx, cy, r, Rgb::hex(0xfff27a), 1.0);
        DrawKit::ellipse(cr, cx, cy, r * 0.4, r * 0.4);
        DrawKit::paintFlat(cr, Rgb{1, 1, 0.85}, 0);
        break;
    case K::Bow:
        // The shaft is stroked in ink and then in wood colour. The head is a filled triangle at
        // the top, pointing up.
        cairo_move_to(cr, cx, cy + r);
        cairo_line_to(cr, cx, cy - r * 0.6);
        DrawKit::stroke(cr, DrawKit::ink(), lw * 2.2);
        cairo_move_to(cr, cx, cy + r);
        cairo_line_to(cr, cx, cy - r * 0.6);
        DrawKit::stroke(cr, Rgb::hex(0xc98a4b), lw);
        cairo_move_to(cr, cx, cy - r);
        cairo_line_to(cr, cx + r * 0.3, cy - r * 0.5);
        cairo_line_to(cr, cx - r * 0.3, cy - r * 0.5);
        cairo_close_path(cr);
        DrawKit::paintFlat(cr, base, lw * 0.7);
        break;
    case K::Rocket:
    case K::RocketPack:
        // RocketPack shots always have a flame glow. Plain Rocket shots get one only when phase is
        // above 0.
        if (phase > 0 || kind == K::RocketPack)
            DrawKit::glow(cr, cx, cy + r * 0.8, r * 0.6, Rgb::hex(0xffa030), 0.9);
        cairo_move_to(cr, cx, cy - r);
        cairo_curve_to(cr, cx + r * 0.4, cy - r * 0.5, cx + r * 0.35, cy + r * 0.3, cx + r * 0.3, cy + r * 0.6);
        cairo_line_to(cr, cx - r * 0.3, cy + r * 0.6);
        cairo_curve_to(cr, cx - r * 0.35, cy + r * 0.3, cx - r * 0.4, cy - r * 0.5, cx, cy - r);
        cairo_close_path(cr);
        DrawKit::paint(cr, Rgb::hex(0xe0474c), lw);
        break;
    case K::Plane:
        DrawKit::ellipse(cr, cx, cy, r * 0.25, r * 0.7);
        DrawKit::paint(cr, Rgb::hex(0xffd23f), lw);
        break;
    case K::Fish:
        // The teardrop body and the tail triangle go into one path and are painted together.
        cairo_move_to(cr, cx, cy - r);
        cairo_curve_to(cr, cx + r * 0.6, cy - r * 0.4, cx + r * 0.5, cy + r * 0.3, cx, cy + r * 0.5);
        cairo_curve_to(cr, cx - r * 0.5, cy + r * 0.3, cx - r * 0.6, cy - r * 0.4, cx, cy - r);
        cairo_close_path(cr);
        cairo_move_to(cr, cx, cy + r * 0.4);
        cairo_line_to(cr, cx + r * 0.4, cy + r);
        cairo_line_to(cr, cx - r * 0.4, cy + r);
        cairo_close_path(cr);
        DrawKit::paint(cr, base, lw);
        break;
    case K::Anchor:
        // As in draw, the shank and arms are stroked in ink first, then rebuilt and stroked
        // narrower in a lighter colour.
        cairo_move_to(cr, cx, cy - r);
        cairo_line_to(cr, cx, cy + r * 0.6);
        cairo_new_sub_path(cr);
        cairo_arc_negative(cr, cx, cy + r * 0.05, r * 0.6, M_PI * 0.95, M_PI * 0.05);
        DrawKit::stroke(cr, DrawKit::ink(), lw * 2.4);
        cairo_move_to(cr, cx, cy - r);
        cairo_line_to(cr, cx, cy + r * 0.6);
        cairo_new_sub_path(cr);
        cairo_arc_negative(cr, cx, cy + r * 0.05, r * 0.6, M_PI * 0.95, M_PI * 0.05);
        DrawKit::stroke(cr, base.lighter(0.3), lw);
        break;
    case K::Squid:
        DrawKit::blob(cr, cx, cy, r * 0.7, r * 0.7, 0.18, 6, phase * 6);
        // Painted a fixed dark colour rather than the motif colour.
        DrawKit::paint(cr, Rgb::hex(0x4a3a6a), lw);
        break;
    case K::Dice:
        // A plain rounded square, without the question mark the turret shows.
        DrawKit::roundedRect(cr, cx - r * 0.6, cy - r * 0.6, r * 1.2, r * 1.2, r * 0.25);
        DrawKit::paint(cr, Rgb::hex(0xfff4d6), lw);
        break;
    case K::SnowCannon:
        // A white ball; the level growth above still enlarges it.
        DrawKit::ellipse(cr, cx, cy, r * 0.7, r * 0.7);
        DrawKit::paint(cr, Rgb{1, 1, 1}, lw);
        break;
    }
}
