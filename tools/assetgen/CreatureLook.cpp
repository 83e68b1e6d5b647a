/*
 * Paints a monster in one walk frame from the options of a CreatureLook. paint derives a radius,
 * squash factors and a vertical bob from the frame number and the look's flags. It then draws back
 * to front: shadow, wings or feet, horns, ears, antenna and spikes, the body outline from
 * bodyPath, belly, eyes, brows, mouth, and last a crown or a hat from paintHat. Each later part
 * covers the earlier ones, so reordering the steps changes what overlaps.
 */
#include "CreatureLook.h"

#include "DrawKit.h"

#include <cmath>

namespace {

// Only builds the outline; the caller fills and strokes it. Egg reaches 1.1 ry above the centre
// and Wide 0.8 ry, the same factors paint uses to find the body's top.
void bodyPath(cairo_t* cr, CreatureLook::Body body, double cx, double cy, double rx, double ry)
{
    switch (body) {
    case CreatureLook::Round:
        DrawKit::ellipse(cr, cx, cy, rx, ry);
        break;
    case CreatureLook::Egg:
        cairo_move_to(cr, cx, cy - ry * 1.1);
        cairo_curve_to(cr, cx + rx * 0.9, cy - ry * 1.1, cx + rx * 1.05, cy + ry, cx, cy + ry);
        cairo_curve_to(cr, cx - rx * 1.05, cy + ry, cx - rx * 0.9, cy - ry * 1.1, cx, cy - ry * 1.1);
        cairo_close_path(cr);
        break;
    case CreatureLook::Wide:
        DrawKit::roundedRect(cr, cx - rx * 1.1, cy - ry * 0.8, rx * 2.2, ry * 1.75, ry * 0.8);
        break;
    case CreatureLook::Square:
        DrawKit::roundedRect(cr, cx - rx, cy - ry, rx * 2, ry * 2, rx * 0.45);
        break;
    case CreatureLook::Jelly:
        DrawKit::blob(cr, cx, cy, rx, ry, 0.07, 5, 0.6);
        break;
    }
}

void paintWings(cairo_t* cr, const CreatureLook& look, double cx, double cy, double r, int frame)
{
    // Frames 1, 2 and 3 give -0.35, 0 and 0.35, so the wings turn by -0.85, -0.5 and -0.15 radians
    // times side.
    const double flap = (frame - 2) * 0.35;
    // side -1 is the left wing and +1 the right; multiplying x offsets by side mirrors one path
    // for both.
    for (int side = -1; side <= 1; side += 2) {
        cairo_save(cr);
        cairo_translate(cr, cx + side * r * 0.7, cy - r * 0.2);
        cairo_rotate(cr, side * (-0.5 + flap));
        if (look.wings == CreatureLook::BatWings) {
            cairo_move_to(cr, 0, 0);
            cairo_curve_to(cr, side * r * 0.5, -r * 0.9, side * r * 1.0, -r * 0.7, side * r * 1.05, -r * 0.3);
            cairo_curve_to(cr, side * r * 0.8, -r * 0.25, side * r * 0.7, -r * 0.05, side * r * 0.6, r * 0.05);
            cairo_curve_to(cr, side * r * 0.45, -r * 0.1, side * r * 0.3, r * 0.05, 0, r * 0.1);
            cairo_close_path(cr);
            // The path survives the restore because cairo keeps it in device space, and the stroke
            // then uses the outer transform.
            cairo_restore(cr);
            DrawKit::paint(cr, look.color.darker(0.7), 3);
        } else {
            DrawKit::ellipse(cr, side * r * 0.5, -r * 0.45, r * 0.32, r * 0.55);
            cairo_restore(cr);
            DrawKit::setColor(cr, Rgb::hex(0xe8f8ff), 0.85);
            cairo_fill_preserve(cr);
            DrawKit::stroke(cr, DrawKit::ink(), 3);
        }
    }
}

// top is the body's top edge from paint; each hat builds its path from it and r, and Sprout,
// Beanie and Flame rise above it.
void paintHat(cairo_t* cr, const CreatureLook& look, double cx, double top, double r)
{
    switch (look.hat) {
    case CreatureLook::NoHat:
        break;
    case CreatureLook::Sprout:
        cairo_move_to(cr, cx, top + 2);
        cairo_line_to(cr, cx, top - r * 0.25);
        DrawKit::stroke(cr, DrawKit::ink(), 3);
        DrawKit::ellipse(cr, cx + r * 0.14, top - r * 0.3, r * 0.15, r * 0.08);
        DrawKit::ellipse(cr, cx - r * 0.14, top - r * 0.3, r * 0.15, r * 0.08);
        DrawKit::paint(cr, Rgb::hex(0x6ad04a), 2);
        break;
    case CreatureLook::Bandana:
        cairo_move_to(cr, cx - r * 0.75, top + r * 0.28);
        cairo_curve_to(cr, cx - r * 0.4, top - r * 0.05, cx + r * 0.4, top - r * 0.05, cx + r * 0.75, top + r * 0.28);
        cairo_line_to(cr, cx + r * 0.7, top + r * 0.42);
        cairo_curve_to(cr, cx + r * 0.4, top + r * 0.15, cx - r * 0.4, top + r * 0.15, cx - r * 0.7, top + r * 0.42);
        cairo_close_path(cr);
        DrawKit::paint(cr, Rgb::hex(0xe04a3c), 2.5);
        break;
    case CreatureLook::Beanie:
        cairo_new_sub_path(cr);
        // With y pointing down, the arc from pi to 2 pi is the upper half circle, so the closed
        // path is a dome.
        cairo_arc(cr, cx, top + r * 0.3, r * 0.55, M_PI, 2 * M_PI);
        cairo_close_path(cr);
        DrawKit::paint(cr, Rgb::hex(0xe0474c), 2.5);
        DrawKit::ellipse(cr, cx, top - r * 0.3, r * 0.16, r * 0.16);
        DrawKit::paint(cr, Rgb{1, 1, 1}, 2);
        break;
    case CreatureLook::Flame:
        cairo_move_to(cr, cx - r * 0.25, top + 4);
        cairo_curve_to(cr, cx - r * 0.35, top - r * 0.3, cx - r * 0.05, top - r * 0.35, cx, top - r * 0.6);
        cairo_curve_to(cr, cx + r * 0.1, top - r * 0.35, cx + r * 0.38, top - r * 0.3, cx + r * 0.25, top + 4);
        cairo_close_path(cr);
        DrawKit::paint(cr, Rgb::hex(0xffa030), 2.5);
        break;
    }
}

} // namespace

void CreatureLook::paint(cairo_t* cr, double width, double height, int frame) const
{
    const double size = std::fmin(width, height);
    // Hats, crowns and horns rise above the body: leave them headroom.
    const double r = size * scale / 2 * (hat != NoHat || crown || horns ? 0.9 : 1.0);
    // Frame 2 widens the body by 9% and flattens it by 10%; frame 3 narrows it by 7% and stretches
    // it by 7%; any other frame number leaves it unscaled.
    const double sx = frame == 2 ? 1.09 : frame == 3 ? 0.93 : 1.0;
    const double sy = frame == 2 ? 0.9 : frame == 3 ? 1.07 : 1.0;
    const bool flying = wings != NoWings;
    // Flyers bob by 3% of size: up in frame 1, down in frame 3, since y grows downward. Walkers
    // rise by 3% only in frame 3.
    const double lift = flying ? (frame - 2) * size * 0.03 : (frame == 3 ? -size * 0.03 : 0);
    const double cx = width / 2;
    const double ground = height * 0.93;
    // The body's bottom is cy + ry, so it sits 8% of size above the ground for flyers and 5% for
    // walkers however squashed, moved only by lift.
    const double cy = ground - r * sy - (flying ? size * 0.08 : size * 0.05) + lift;
    const double rx = r * sx;
    const double ry = r * sy;
    // Strokes never get thinner than 3, even in small frames.
    const double lw = std::fmax(3, size * 0.045);

    // The shadow stays on the ground in every frame and does not follow lift.
    DrawKit::ellipse(cr, cx, ground - size * 0.02, r * 0.8, r * 0.18);
    DrawKit::setColor(cr, Rgb{0, 0, 0}, 0.2);
    cairo_fill(cr);
    if (flying)
        paintWings(cr, *this, cx, cy, r, frame);
    if (!flying) {
        // Feet move apart by 0.15 r in the squashed frame and together by 0.1 r in the stretched
        // one.
        const double step = frame == 2 ? r * 0.15 : frame == 3 ? -r * 0.1 : 0;
        for (int side = -1; side <= 1; side += 2) {
            DrawKit::ellipse(cr, cx + side * (r * 0.45 + step), cy + ry * 0.9, r * 0.25, r * 0.16);
            DrawKit::paint(cr, color.darker(0.6), lw * 0.8);
        }
    }
    // Horns, ears, antenna and spikes are drawn before the body, so the body hides their bases.
    if (horns) {
        for (int side = -1; side <= 1; side += 2) {
            cairo_move_to(cr, cx + side * rx * 0.35, cy - ry * 0.7);
            cairo_curve_to(cr, cx + side * rx * 0.6, cy - ry * 1.2, cx + side * rx * 0.85, cy - ry * 1.25,
                           cx + side * rx * 0.95, cy - ry * 1.35);
            cairo_line_to(cr, cx + side * rx * 0.7, cy - ry * 0.55);
            cairo_close_path(cr);
            DrawKit::paint(cr, Rgb::hex(0xf4ead0), lw * 0.8);
        }
    }
    if (ears) {
        for (int side = -1; side <= 1; side += 2) {
            DrawKit::ellipse(cr, cx + side * rx * 0.55, cy - ry * 0.95, rx * 0.2, ry * 0.35);
            DrawKit::paint(cr, color, lw * 0.8);
        }
    }
    if (antenna) {
        cairo_move_to(cr, cx, cy - ry * 0.9);
        cairo_curve_to(cr, cx + r * 0.1, cy - ry * 1.2, cx + r * 0.3, cy - ry * 1.25, cx + r * 0.3, cy - ry * 1.35);
        DrawKit::stroke(cr, DrawKit::ink(), lw * 0.7);
        DrawKit::ellipse(cr, cx + r * 0.3, cy - ry * 1.38, r * 0.12, r * 0.12);
        DrawKit::paint(cr, Rgb::hex(0xffe066), lw * 0.6);
    }
    if (spikes) {
        for (int i = -2; i <= 2; ++i) {
            const double x = cx + i * rx * 0.3;
            // Spike bases drop toward the sides: the middle one starts 0.95 ry above the centre,
            // the outer ones 0.85 ry.
            const double top = cy - ry * (0.95 - 0.05 * std::abs(i));
            cairo_move_to(cr, x - rx * 0.13, top + ry * 0.1);
            cairo_line_to(cr, x, top - ry * 0.3);
            cairo_line_to(cr, x + rx * 0.13, top + ry * 0.1);
            cairo_close_path(cr);
            DrawKit::paint(cr, color.darker(0.55), lw * 0.7);
        }
    }
    bodyPath(cr, body, cx, cy, rx, ry);
    DrawKit::paint(cr, color, lw);
    // Belly patch.
    DrawKit::ellipse(cr, cx, cy + ry * 0.4, rx * 0.5, ry * 0.38);
    DrawKit::setColor(cr, color.lighter(0.45), 0.8);
    cairo_fill(cr);

    const double eyeY = cy - ry * 0.12;
    // A single eye is larger and centred; two or three share the smaller radius.
    const double eyeR = r * (eyes == 1 ? 0.34 : 0.22);
    const double look = frame == 3 ? 0.3 : 0.1;
    if (eyes == 1) {
        DrawKit::eye(cr, cx, eyeY, eyeR, look, 0.2);
    } else {
        // Three eyes spread wider and the third sits above the gap between them, slightly smaller.
        const double spread = eyes == 3 ? 0.42 : 0.32;
        DrawKit::eye(cr, cx - rx * spread, eyeY, eyeR, look, 0.2);
        DrawKit::eye(cr, cx + rx * spread, eyeY, eyeR, look, 0.2);
        if (eyes == 3)
            DrawKit::eye(cr, cx, eyeY - ry * 0.32, eyeR * 0.85, look, 0.2);
    }
    if (angry) {
        for (int side = -1; side <= 1; side += 2) {
            // Brows sit near the centre over a single eye, or over each of the side eyes
            // otherwise.
            const double spread = eyes == 1 ? 0.05 : 0.32;
            cairo_move_to(cr, cx + side * rx * (spread + 0.25), eyeY - eyeR * 1.35);
            cairo_line_to(cr, cx + side * rx * (spread - 0.12), eyeY - eyeR * 0.95);
            DrawKit::stroke(cr, DrawKit::ink(), lw * 0.9);
        }
    }
    const double mouthY = cy + ry * 0.35;
    // A toothy mouth replaces both the smiling mouth and the blush.
    if (teeth) {
        cairo_move_to(cr, cx - rx * 0.35, mouthY);
        cairo_curve_to(cr, cx - rx * 0.2, mouthY + ry * 0.25, cx + rx * 0.2, mouthY + ry * 0.25, cx + rx * 0.35, mouthY);
        cairo_close_path(cr);
        DrawKit::paintFlat(cr, Rgb::hex(0x7a2338), lw * 0.6);
        for (int side = -1; side <= 1; side += 2) {
            cairo_move_to(cr, cx + side * rx * 0.22, mouthY);
            cairo_line_to(cr, cx + side * rx * 0.15, mouthY + ry * 0.1);
            cairo_line_to(cr, cx + side * rx * 0.08, mouthY);
            cairo_close_path(cr);
            DrawKit::paintFlat(cr, Rgb{1, 1, 1}, 1);
        }
    } else {
        // Angry looks pass a negative value where calm ones pass 0.7.
        DrawKit::mouth(cr, cx, mouthY, rx * 0.45, angry ? -0.3 : 0.7);
        DrawKit::blush(cr, cx - rx * 0.55, mouthY - ry * 0.05, rx * 0.12);
        DrawKit::blush(cr, cx + rx * 0.55, mouthY - ry * 0.05, rx * 0.12);
    }
    // Egg and Wide use the same factors as their outlines in bodyPath, so a crown or hat sits on
    // the body's real top.
    const double top = cy - ry * (body == Egg ? 1.1 : body == Wide ? 0.8 : 1.0);
    // Crown and hat never show together: with crown set, hat is ignored.
    if (crown) {
        const double w = rx * 0.45;
        const double base = top + ry * 0.08;
        cairo_move_to(cr, cx - w, base);
        cairo_line_to(cr, cx - w * 1.1, base - ry * 0.4);
        cairo_line_to(cr, cx - w * 0.45, base - ry * 0.2);
        cairo_line_to(cr, cx, base - ry * 0.5);
        cairo_line_to(cr, cx + w * 0.45, base - ry * 0.2);
        cairo_line_to(cr, cx + w * 1.1, base - ry * 0.4);
        cairo_line_to(cr, cx + w, base);
        cairo_close_path(cr);
        DrawKit::paint(cr, Rgb::hex(0xffcc33), lw * 0.8);
    } else {
        paintHat(cr, *this, cx, top, r);
    }
}
