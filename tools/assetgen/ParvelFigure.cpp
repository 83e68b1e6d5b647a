/*
 * Paints one Parvel frame into a w by h Cairo context. A ground shadow is drawn first. The body is
 * then drawn in a transformed frame that is raised by bounce, rotated by lean and squashed, with
 * features chosen by mood, the pose flags and the figure number. Shapes are drawn from the back
 * forward (feet, arms, body, belly, ears, face, then accessories), so each later shape covers the
 * earlier ones. cairo_save and cairo_restore leave the caller's transform unchanged.
 */
#include "ParvelFigure.h"

#include "DrawKit.h"

#include <cmath>

void ParvelFigure::paint(cairo_t* cr, double w, double h, int figure, const ParvelPose& pose)
{
    const bool plump = figure == 3;
    static const uint32_t kBodies[] = {0xff8a3d, 0xff9fc0, 0xffb938, 0xe8a070};
    // (figure - 1) & 3 maps figure 1 to entry 0 and figure 4 to entry 3; figure 5 wraps back to
    // entry 0.
    const Rgb body = Rgb::hex(kBodies[(figure - 1) & 3]);
    // In a 100-pixel frame, r is 32, or 36 for the plump figure 3.
    const double r = w * (plump ? 0.36 : 0.32);
    const double cx = w / 2;
    const double ground = h * 0.94;
    DrawKit::ellipse(cr, cx, ground - 2, r * 0.9, r * 0.2);
    DrawKit::setColor(cr, Rgb{0, 0, 0}, 0.22);
    cairo_fill(cr);
    cairo_save(cr);
    // The origin moves to the ground point, so the shadow, drawn before this step, stays put while
    // the body bounces and leans.
    cairo_translate(cr, cx, ground - pose.bounce);
    cairo_rotate(cr, pose.lean);
    // The height is scaled by the inverse of the width, so the area is kept: squash 1.06 gives
    // 1.06 wide by about 0.943 tall.
    cairo_scale(cr, pose.squash, 1 / pose.squash);
    // y grows downward, so the body centre lies 1.08 r above the ground and the feet at -0.12 r
    // sit just above it.
    const double cy = -r * 1.08;
    for (int side = -1; side <= 1; side += 2) {
        DrawKit::ellipse(cr, side * r * 0.45, -r * 0.12, r * 0.28, r * 0.17);
        DrawKit::paint(cr, body.darker(0.7), 3);
    }
    // Arms, raised when cheering.
    for (int side = -1; side <= 1; side += 2) {
        DrawKit::ellipse(cr, side * r * 0.95, cy + (pose.cheer ? -r * 0.55 : r * 0.2), r * 0.2, r * 0.3);
        DrawKit::paint(cr, body, 3);
    }
    DrawKit::ellipse(cr, 0, cy, r * (plump ? 1.02 : 0.95), r);
    DrawKit::paint(cr, body, 4);
    DrawKit::ellipse(cr, 0, cy + r * 0.42, r * 0.55, r * 0.4);
    DrawKit::setColor(cr, Rgb::hex(0xfff0d0), 0.9);
    cairo_fill(cr);
    // Ears.
    for (int side = -1; side <= 1; side += 2) {
        DrawKit::ellipse(cr, side * r * 0.62, cy - r * 0.82, r * 0.22, r * 0.22);
        DrawKit::paint(cr, body, 3);
    }
    const double eyeY = cy - r * 0.15;
    // Eyes become lines when blinking or when mood is below -0.7, which covers hp 1 (mood -1) and
    // hp 2 (about -0.78) but not hp 3 (about -0.56). When mood is that low, the inner end is
    // raised by 0.08 r.
    if (pose.blink || pose.mood < -0.7) {
        for (int side = -1; side <= 1; side += 2) {
            cairo_move_to(cr, side * r * 0.5, eyeY);
            cairo_line_to(cr, side * r * 0.22, eyeY + (pose.mood < -0.7 ? -r * 0.08 : 0));
            DrawKit::stroke(cr, DrawKit::ink(), 3.5);
        }
    } else {
        DrawKit::eye(cr, -r * 0.36, eyeY, r * 0.2, 0, pose.mood < 0 ? 0.5 : 0);
        DrawKit::eye(cr, r * 0.36, eyeY, r * 0.2, 0, pose.mood < 0 ? 0.5 : 0);
    }
    // Brows appear for mood below 0.2: hp 1..6 (hp 6 is about 0.11) and the hurt frames at -0.6,
    // but not hp 7 (about 0.33).
    if (pose.mood < 0.2) {
        // Worried brows.
        for (int side = -1; side <= 1; side += 2) {
            cairo_move_to(cr, side * r * 0.55, eyeY - r * 0.25);
            cairo_line_to(cr, side * r * 0.2, eyeY - r * 0.38);
            DrawKit::stroke(cr, DrawKit::ink(), 3);
        }
    }
    DrawKit::mouth(cr, 0, cy + r * 0.28, r * 0.5, pose.mood);
    DrawKit::blush(cr, -r * 0.6, cy + r * 0.15, r * 0.14);
    DrawKit::blush(cr, r * 0.6, cy + r * 0.15, r * 0.14);
    // The tear appears only for negative mood: hp 1..5 and the hurt frames.
    if (pose.mood < 0) {
        DrawKit::ellipse(cr, r * 0.45, eyeY + r * 0.3, r * 0.07, r * 0.12);
        DrawKit::paintFlat(cr, Rgb::hex(0x7fd0ff), 1.5);
    }
    // The plaster appears for mood below -0.4: hp 1..3 and the hurt frames, but not hp 4 (about
    // -0.33).
    if (pose.mood < -0.4) {
        // A plaster on the head.
        cairo_save(cr);
        cairo_translate(cr, -r * 0.35, cy - r * 0.62);
        cairo_rotate(cr, -0.5);
        DrawKit::roundedRect(cr, -r * 0.3, -r * 0.09, r * 0.6, r * 0.18, r * 0.06);
        // The path was built in the rotated frame. Restoring first means it is painted in the
        // body's frame, without the extra rotation.
        cairo_restore(cr);
        DrawKit::paintFlat(cr, Rgb::hex(0xf6e2c0), 2);
    }
    // Figure 2 gets the bow and figure 4 the brows and moustache. The plump branch is reached only
    // by figure 3, and every other figure number gets the cap.
    if (figure == 2) {
        // A bow on the head.
        for (int side = -1; side <= 1; side += 2) {
            cairo_move_to(cr, r * 0.35, cy - r * 0.85);
            cairo_line_to(cr, r * 0.35 + side * r * 0.4, cy - r * 1.1);
            cairo_line_to(cr, r * 0.35 + side * r * 0.4, cy - r * 0.6);
            cairo_close_path(cr);
            DrawKit::paint(cr, Rgb::hex(0xe0474c), 2.5);
        }
        DrawKit::ellipse(cr, r * 0.35, cy - r * 0.85, r * 0.1, r * 0.1);
        DrawKit::paintFlat(cr, Rgb::hex(0xffd23f), 2);
    } else if (figure == 4) {
        // White brows and a moustache.
        for (int side = -1; side <= 1; side += 2) {
            DrawKit::ellipse(cr, side * r * 0.38, eyeY - r * 0.32, r * 0.2, r * 0.08);
            DrawKit::paintFlat(cr, Rgb{1, 1, 1}, 2);
            DrawKit::ellipse(cr, side * r * 0.2, cy + r * 0.2, r * 0.22, r * 0.1);
            DrawKit::paintFlat(cr, Rgb{1, 1, 1}, 2);
        }
    } else if (plump) {
        cairo_move_to(cr, 0, cy + r * 0.62);
        cairo_line_to(cr, -r * 0.3, cy + r * 0.48);
        cairo_line_to(cr, -r * 0.3, cy + r * 0.78);
        cairo_close_path(cr);
        cairo_move_to(cr, 0, cy + r * 0.62);
        cairo_line_to(cr, r * 0.3, cy + r * 0.48);
        cairo_line_to(cr, r * 0.3, cy + r * 0.78);
        cairo_close_path(cr);
        DrawKit::paint(cr, Rgb::hex(0xe0474c), 2.5);
    } else {
        // Starting a new sub-path keeps the arc from being joined by a line to any leftover
        // current point.
        cairo_new_sub_path(cr);
        // Angles from 1.05π to 1.95π run over the top of the circle (y points down), so closing
        // the path gives a dome cut by a chord. The brim is the ellipse offset to the right.
        cairo_arc(cr, 0, cy - r * 0.55, r * 0.6, M_PI * 1.05, M_PI * 1.95);
        cairo_close_path(cr);
        DrawKit::paint(cr, Rgb::hex(0x3d7bff), 3);
        DrawKit::ellipse(cr, r * 0.45, cy - r * 0.6, r * 0.35, r * 0.09);
        DrawKit::paint(cr, Rgb::hex(0x3d7bff), 2.5);
    }
    if (pose.hurt) {
        // The hurt star sits at the upper right of the head.
        DrawKit::star(cr, r * 0.9, cy - r * 0.9, r * 0.25, r * 0.1, 5, 0.3);
        DrawKit::paintFlat(cr, Rgb::hex(0xffe066), 2);
    }
    cairo_restore(cr);
}

