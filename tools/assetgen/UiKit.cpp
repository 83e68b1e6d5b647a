/*
 * Draws the shared interface pieces onto a caller's cairo context: boards, cards, buttons,
 * ribbons, tabs, gems and text. Each method builds a path through DrawKit and fills or strokes it
 * at once, so no path is left over for the next call. Shadows and outlines come from darkening the
 * wood, parchment or button colours. Within a method the order is fixed: shadow first, then face,
 * then highlight. Text uses the one font constant, either as an outlined caption through DrawKit
 * or as a wrapped Pango paragraph.
 */
#include "UiKit.h"

#include "DrawKit.h"

#include <pango/pangocairo.h>

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace {
constexpr const char* kFont = "WenQuanYi Micro Hei Bold";
}

Rgb UiKit::wood()
{
    return Rgb::hex(0xc07a3c);
}

Rgb UiKit::parchment()
{
    return Rgb::hex(0xfbe7b8);
}

// Any name other than the three matched, including "blue" and unknown names, falls back to blue;
// name must not be null because strcmp reads it.
Rgb UiKit::buttonColor(const char* name)
{
    if (std::strcmp(name, "green") == 0)
        return Rgb::hex(0x5cc14a);
    if (std::strcmp(name, "red") == 0)
        return Rgb::hex(0xe0474c);
    if (std::strcmp(name, "orange") == 0)
        return Rgb::hex(0xf59a23);
    return Rgb::hex(0x3d9be9);
}

// Draws in layers: the wood panel inset 3 px, plank lines clipped inside it, the ink outline
// retraced over the planks, the parchment face inset by border, and then four nails.
void UiKit::board(cairo_t* cr, double x, double y, double w, double h, double border)
{
    DrawKit::roundedRect(cr, x + 3, y + 3, w - 6, h - 6, 26);
    DrawKit::paintPanel(cr, wood(), 0);
    // Planks, under the outline.
    cairo_save(cr);
    DrawKit::roundedRect(cr, x + 3, y + 3, w - 6, h - 6, 26);
    cairo_clip(cr);
    // Lines start 30 px down and repeat every 44 px, all on one path stroked once; for example h =
    // 200 gives lines at y + 30, 74, 118 and 162.
    for (double py = y + 30; py < y + h; py += 44) {
        cairo_move_to(cr, x, py);
        cairo_line_to(cr, x + w, py);
    }
    DrawKit::setColor(cr, wood().darker(0.75), 0.5);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_restore(cr);
    // The outline is traced again because the stroke used up the earlier path, and drawing it
    // after the planks keeps plank lines from crossing it.
    DrawKit::roundedRect(cr, x + 3, y + 3, w - 6, h - 6, 26);
    DrawKit::stroke(cr, DrawKit::ink(), 5);
    DrawKit::roundedRect(cr, x + border, y + border, w - 2 * border, h - 2 * border, 18);
    DrawKit::paintPanel(cr, parchment(), 4);
    // Nails in the corners.
    for (double nx : {x + border / 2 + 2, x + w - border / 2 - 2})
        for (double ny : {y + border / 2 + 2, y + h - border / 2 - 2}) {
            DrawKit::ellipse(cr, nx, ny, 4, 4);
            DrawKit::paintFlat(cr, Rgb::hex(0xe8d5a0), 1.5);
        }
}

void UiKit::tabRail(cairo_t* cr, double x, double y, double w)
{
    DrawKit::roundedRect(cr, x, y, w, kTabRailHeight, 18);
    DrawKit::paintPanel(cr, parchment().darker(0.88), 4);
}

void UiKit::card(cairo_t* cr, double x, double y, double w, double h, const Rgb& color)
{
    // The corner radius is capped at a third of the height so short cards stay rounded; for
    // example h = 30 gives a radius of 10.
    DrawKit::roundedRect(cr, x + 2, y + 2, w - 4, h - 4, std::min(18.0, h / 3));
    DrawKit::paintPanel(cr, color, 3.5);
}

void UiKit::button(cairo_t* cr, double w, double h, const Rgb& color, bool pressed)
{
    // In frame coordinates with h = 88, the shadow slab spans y 8 to 84 and the face y 4 to 76,
    // leaving an 8 px lip. Pressing moves the face down 2 px, so the lip shrinks to 6.
    const double drop = pressed ? 2 : 0;
    const Rgb face = pressed ? color.darker(0.85) : color;
    DrawKit::roundedRect(cr, 4, 8, w - 8, h - 12, (h - 12) / 2.4);
    DrawKit::paintFlat(cr, face.darker(0.6), 4);
    DrawKit::roundedRect(cr, 4, 4 + drop, w - 8, h - 16, (h - 16) / 2.4);
    DrawKit::paint(cr, face, 4);
    // The white highlight strip is 28% of the face height and moves with the face when pressed.
    DrawKit::roundedRect(cr, 18, 10 + drop, w - 36, (h - 16) * 0.28, (h - 16) * 0.14);
    DrawKit::setColor(cr, Rgb{1, 1, 1}, 0.35);
    cairo_fill(cr);
}

void UiKit::roundButton(cairo_t* cr, double cx, double cy, double r, const Rgb& color)
{
    // The shadow disc sits 3 px below the face, which shows as a lip along the bottom edge.
    DrawKit::ellipse(cr, cx, cy + 3, r, r);
    DrawKit::paintFlat(cr, color.darker(0.6), 4);
    DrawKit::ellipse(cr, cx, cy, r, r);
    DrawKit::paint(cr, color, 4);
    DrawKit::ellipse(cr, cx - r * 0.3, cy - r * 0.45, r * 0.4, r * 0.2);
    DrawKit::setColor(cr, Rgb{1, 1, 1}, 0.4);
    cairo_fill(cr);
}

void UiKit::cross(cairo_t* cr, double cx, double cy, double r)
{
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Draws two passes, a thick ink stroke and then a thinner white one on top. The colour test
    // against r * 0.4 falls between the two widths, so for a positive r the first pass is ink and
    // the second white.
    for (double width : {r * 0.55, r * 0.32}) {
        cairo_move_to(cr, cx - r * 0.45, cy - r * 0.45);
        cairo_line_to(cr, cx + r * 0.45, cy + r * 0.45);
        cairo_move_to(cr, cx + r * 0.45, cy - r * 0.45);
        cairo_line_to(cr, cx - r * 0.45, cy + r * 0.45);
        DrawKit::setColor(cr, width > r * 0.4 ? DrawKit::ink() : Rgb{1, 1, 1});
        cairo_set_line_width(cr, width);
        cairo_stroke(cr);
    }
}

void UiKit::closeRing(cairo_t* cr, double w, double h)
{
    // The ellipse is inset 4 px so that its 4 px outline stays inside the square.
    DrawKit::ellipse(cr, w / 2, h / 2, w / 2 - 4, h / 2 - 4);
    DrawKit::paint(cr, wood(), 4);
}

void UiKit::ribbon(cairo_t* cr, double x, double y, double w, double h, const Rgb& color)
{
    // The tails are painted first so that the band covers their inner ends. For h = 60 the tail is
    // 36, each tail reaches 54 px in from its edge, and the band starts 36 px in.
    const double tail = h * 0.6;
    for (int side : {-1, 1}) {
        // Mirrored around the ribbon's centre line.
        auto px = [&](double dx) { return side < 0 ? x + dx : x + w - dx; };
        cairo_move_to(cr, px(0), y + h * 0.25);
        cairo_line_to(cr, px(tail * 1.5), y + h * 0.25);
        cairo_line_to(cr, px(tail * 1.5), y + h - 2);
        cairo_line_to(cr, px(0), y + h - 2);
        cairo_line_to(cr, px(tail * 0.5), y + h * 0.62);
        cairo_close_path(cr);
        DrawKit::paintFlat(cr, color.darker(0.7), 3.5);
    }
    DrawKit::roundedRect(cr, x + tail, y + 2, w - 2 * tail, h * 0.8, 10);
    DrawKit::paintPanel(cr, color, 4);
}

void UiKit::tab(cairo_t* cr, double w, double h, bool active)
{
    // Inactive tabs start their top 9 px lower, so an active tab stands taller along the rail.
    const double top = active ? 3 : 12;
    cairo_move_to(cr, 6, h - 2);
    cairo_line_to(cr, 14, top + 14);
    cairo_curve_to(cr, 16, top + 2, 20, top, 32, top);
    cairo_line_to(cr, w - 32, top);
    cairo_curve_to(cr, w - 20, top, w - 16, top + 2, w - 14, top + 14);
    cairo_line_to(cr, w - 6, h - 2);
    cairo_close_path(cr);
    DrawKit::paintPanel(cr, active ? Rgb::hex(0xffc94a) : Rgb::hex(0xc9a46a), 4);
}

void UiKit::gem(cairo_t* cr, double cx, double cy, double r)
{
    cairo_move_to(cr, cx, cy - r);
    cairo_line_to(cr, cx + r * 0.9, cy - r * 0.25);
    cairo_line_to(cr, cx, cy + r);
    cairo_line_to(cr, cx - r * 0.9, cy - r * 0.25);
    cairo_close_path(cr);
    // Outline widths scale with r but have a floor, so small gems keep a visible edge.
    DrawKit::paint(cr, Rgb::hex(0x4fd3f0), std::max(2.0, r / 6));
    // Facet lines: one across the widest row, and one from the tip down to the bottom through a
    // point left of centre.
    cairo_move_to(cr, cx - r * 0.9, cy - r * 0.25);
    cairo_line_to(cr, cx + r * 0.9, cy - r * 0.25);
    cairo_move_to(cr, cx, cy - r);
    cairo_line_to(cr, cx - r * 0.3, cy - r * 0.25);
    cairo_line_to(cr, cx, cy + r);
    DrawKit::stroke(cr, DrawKit::ink(), std::max(1.5, r / 10));
}

void UiKit::caption(cairo_t* cr, const char* text, double cx, double cy, double size, const Rgb& fill)
{
    DrawKit::outlinedText(cr, text, cx, cy, size, fill, kFont);
}

void UiKit::paragraph(cairo_t* cr, const char* text, double cx, double cy, double width, double size,
                      const Rgb& color)
{
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* description = pango_font_description_from_string(kFont);
    pango_font_description_set_absolute_size(description, size * PANGO_SCALE);
    pango_layout_set_font_description(layout, description);
    // Width is in Pango units. Wrapping by character and centring each line keep the text inside
    // width.
    pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_CHAR);
    pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
    pango_layout_set_text(layout, text, -1);
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    // The block's left edge is placed at cx - width / 2, and it is centred vertically using the
    // layout's logical height.
    cairo_move_to(cr, cx - width / 2, cy - logical.height / 2.0);
    DrawKit::setColor(cr, color);
    pango_cairo_show_layout(cr, layout);
    pango_font_description_free(description);
    g_object_unref(layout);
}
