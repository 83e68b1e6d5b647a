/*
 * Implements the cartoon drawing helpers on a cairo context. Shape builders (ellipse, roundedRect,
 * star, blob) only add sub-paths to the current path. Painters (paint, paintFlat, paintPanel,
 * stroke) then fill and outline whatever path is current and leave it empty. Callers build one or
 * more shapes and call a painter once, so shapes built before one painter are filled and outlined
 * together. The face helpers, glow and text do both steps themselves. paint and paintPanel copy
 * the path first because their clipping and filling would otherwise use it up before the outline
 * is drawn.
 */
#include "DrawKit.h"

#include <pango/pangocairo.h>

#include <cmath>

namespace {

// Outlines a copied path, then frees it and clears the current path.
void outlineAndRelease(cairo_t* cr, cairo_path_t* path, double outline)
{
    // With a zero or negative outline the copy is simply discarded; cairo_new_path still clears
    // any path left over, so the next shape starts fresh.
    if (outline > 0) {
        cairo_append_path(cr, path);
        DrawKit::stroke(cr, DrawKit::ink(), outline);
    }
    cairo_new_path(cr);
    cairo_path_destroy(path);
}

} // namespace

Rgb DrawKit::ink()
{
    return Rgb::hex(0x2b1e34);
}

void DrawKit::setColor(cairo_t* cr, const Rgb& color, double alpha)
{
    cairo_set_source_rgba(cr, color.r, color.g, color.b, alpha);
}

void DrawKit::paint(cairo_t* cr, const Rgb& base, double outline)
{
    double x1, y1, x2, y2;
    // Extents are read before any fill, since the fill consumes the path; they scale the shading
    // offset and highlight. Example: a 100×80 shape shifts its lit copy by (-12, -11.2).
    cairo_path_extents(cr, &x1, &y1, &x2, &y2);
    const double w = x2 - x1;
    const double h = y2 - y1;
    cairo_path_t* path = cairo_copy_path(cr);
    // The whole shape is first filled in the darker tone. The lit copy drawn next is shifted
    // up-left and clipped to the shape, which leaves a shaded crescent along the lower and right
    // edges.
    setColor(cr, base.darker(0.74));
    cairo_fill_preserve(cr);
    // save/restore bound the clip and the translation, so the highlight and outline below use
    // untranslated coordinates and the full canvas.
    cairo_save(cr);
    cairo_clip(cr);
    cairo_translate(cr, -0.12 * w, -0.14 * h);
    cairo_append_path(cr, path);
    setColor(cr, base);
    cairo_fill(cr);
    cairo_restore(cr);
    // A white oval at 38% opacity in the upper left, clipped to the shape, gives the soft
    // highlight. For 100×80 extents its radii are 17 and 7.2, centred 32 and 19.2 in from the box
    // corner.
    cairo_save(cr);
    cairo_append_path(cr, path);
    cairo_clip(cr);
    ellipse(cr, x1 + 0.32 * w, y1 + 0.24 * h, 0.17 * w, 0.09 * h);
    setColor(cr, Rgb{1, 1, 1}, 0.38);
    cairo_fill(cr);
    cairo_restore(cr);
    outlineAndRelease(cr, path, outline);
}

void DrawKit::paintFlat(cairo_t* cr, const Rgb& base, double outline)
{
    setColor(cr, base);
    if (outline > 0) {
        cairo_fill_preserve(cr);
        stroke(cr, ink(), outline);
    } else {
        cairo_fill(cr);
    }
}

void DrawKit::paintPanel(cairo_t* cr, const Rgb& base, double outline)
{
    // The path is copied because the clip below consumes it before the outline is drawn.
    cairo_path_t* path = cairo_copy_path(cr);
    setColor(cr, base);
    cairo_fill_preserve(cr);
    cairo_save(cr);
    // Clipping to the shape and stroking its edge outline+8 wide keeps only the inner half of the
    // stroke. This gives a lighter rim inside every edge: 6 pixels for the default outline of 4.
    cairo_clip_preserve(cr);
    setColor(cr, base.lighter(0.2), 0.8);
    cairo_set_line_width(cr, outline + 8);
    cairo_stroke(cr);
    cairo_restore(cr);
    outlineAndRelease(cr, path, outline);
}

void DrawKit::stroke(cairo_t* cr, const Rgb& color, double width)
{
    setColor(cr, color);
    cairo_set_line_width(cr, width);
    // Round joins and caps keep thick outlines soft at corners and line ends.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

void DrawKit::ellipse(cairo_t* cr, double cx, double cy, double rx, double ry)
{
    // A zero radius would make the scale below singular, so such ellipses add nothing to the path.
    if (rx <= 0 || ry <= 0)
        return;
    cairo_save(cr);
    // The unit circle is drawn under a scaling transform. The path is stored in device space, so
    // restoring the matrix keeps the ellipse while later drawing returns to unscaled coordinates.
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
}

void DrawKit::roundedRect(cairo_t* cr, double x, double y, double w, double h, double radius)
{
    // The radius is capped at half the shorter side so the corner arcs never overlap. A 40×20 box
    // asked for radius 24 gets 10, which gives fully round ends.
    radius = std::fmin(radius, std::fmin(w, h) / 2);
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - radius, y + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, x + w - radius, y + h - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, x + radius, y + h - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, x + radius, y + radius, radius, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

void DrawKit::star(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double turn)
{
    cairo_new_sub_path(cr);
    // Alternates the outer and inner radius over 2·points vertices, each π/points apart, starting
    // straight up and rotated by turn. A 5-point star has 10 vertices 36° apart.
    for (int i = 0; i < points * 2; ++i) {
        const double angle = turn - M_PI / 2 + i * M_PI / points;
        const double r = (i % 2 == 0) ? outer : inner;
        cairo_line_to(cr, cx + r * std::cos(angle), cy + r * std::sin(angle));
    }
    cairo_close_path(cr);
}

void DrawKit::blob(cairo_t* cr, double cx, double cy, double rx, double ry, double wobble, int lobes, double turn)
{
    cairo_new_sub_path(cr);
    // Takes 72 samples 5° apart on an ellipse whose radius is scaled by
    // 1+wobble·sin(lobes·a+turn). The loop runs to i==steps to repeat the starting point.
    const int steps = 72;
    for (int i = 0; i <= steps; ++i) {
        const double a = 2 * M_PI * i / steps;
        const double k = 1 + wobble * std::sin(lobes * a + turn);
        cairo_line_to(cr, cx + rx * k * std::cos(a), cy + ry * k * std::sin(a));
    }
    cairo_close_path(cr);
}

void DrawKit::eye(cairo_t* cr, double cx, double cy, double r, double lookX, double lookY)
{
    // The eye white is slightly taller than wide, with an outline at least 1.5 thick. The pupil
    // shifts 0.38·r toward the look direction. For r=10 and the default look (0.2, 0.1), it moves
    // by (0.76, 0.38).
    ellipse(cr, cx, cy, r, r * 1.12);
    paintFlat(cr, Rgb{1, 1, 1}, std::fmax(1.5, r * 0.22));
    ellipse(cr, cx + lookX * r * 0.38, cy + lookY * r * 0.38, r * 0.55, r * 0.62);
    setColor(cr, ink());
    cairo_fill(cr);
    // The catch-light sits up-left of the pupil's centre whatever the look direction.
    ellipse(cr, cx + lookX * r * 0.38 - r * 0.2, cy + lookY * r * 0.38 - r * 0.25, r * 0.2, r * 0.2);
    setColor(cr, Rgb{1, 1, 1});
    cairo_fill(cr);
}

void DrawKit::mouth(cairo_t* cr, double cx, double cy, double width, double mood)
{
    const double half = width / 2;
    // One cubic curve whose control points sit mood·width·0.45 below the corners. Because y grows
    // downward, a positive mood bends into a smile and a negative one into a frown.
    cairo_move_to(cr, cx - half, cy);
    cairo_curve_to(cr, cx - half * 0.5, cy + mood * width * 0.45, cx + half * 0.5, cy + mood * width * 0.45,
                   cx + half, cy);
    // Above mood 0.5 the curve is closed along its straight chord and filled as an open mouth; the
    // preserved path is then outlined by stroke.
    if (mood > 0.5) {
        cairo_close_path(cr);
        setColor(cr, Rgb::hex(0x7a2338));
        cairo_fill_preserve(cr);
    }
    stroke(cr, ink(), std::fmax(1.5, width * 0.12));
}

void DrawKit::blush(cairo_t* cr, double cx, double cy, double r)
{
    ellipse(cr, cx, cy, r, r * 0.6);
    setColor(cr, Rgb::hex(0xff6f91), 0.45);
    cairo_fill(cr);
}

void DrawKit::glow(cairo_t* cr, double cx, double cy, double r, const Rgb& color, double alpha)
{
    // A radial gradient runs from the given alpha at the centre to fully transparent at radius r.
    // The pattern is released once the fill has used it.
    cairo_pattern_t* pattern = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(pattern, 0, color.r, color.g, color.b, alpha);
    cairo_pattern_add_color_stop_rgba(pattern, 1, color.r, color.g, color.b, 0);
    cairo_set_source(cr, pattern);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(pattern);
}

void DrawKit::outlinedText(cairo_t* cr, const char* text, double cx, double cy, double size, const Rgb& fill,
                           const char* font)
{
    // Each call builds a fresh Pango layout for this context and sets the font at an absolute
    // pixel size (size·PANGO_SCALE).
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* description = pango_font_description_from_string(font);
    pango_font_description_set_absolute_size(description, size * PANGO_SCALE);
    pango_layout_set_font_description(layout, description);
    pango_layout_set_text(layout, text, -1);
    PangoRectangle box, logical;
    pango_layout_get_pixel_extents(layout, &box, &logical);
    // Centring uses the ink rectangle, not the logical one, so the glyph bounds decide the
    // position. Subtracting box.x and box.y cancels the ink's offset from the layout origin.
    cairo_move_to(cr, cx - box.x - box.width / 2.0, cy - box.y - box.height / 2.0);
    pango_cairo_layout_path(cr, layout);
    setColor(cr, ink());
    cairo_set_line_width(cr, size / 5);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // The outline is stroked first, a fifth of the size wide, and the fill goes over it. Only the
    // outer half of the outline shows, so the glyphs keep their full shape.
    cairo_stroke_preserve(cr);
    setColor(cr, fill);
    cairo_fill(cr);
    pango_font_description_free(description);
    g_object_unref(layout);
}
