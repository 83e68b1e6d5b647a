/*
 * Draws text into an RGBA image with Pango and cairo. faceFor turns a font file name into a Pango
 * family list and a weight and style. measure lays out each newline-separated line on a scratch
 * context to get the widest line and the total height. render repairs invalid UTF-8, measures the
 * text and asks KSTextLayout for the canvas and box. It then draws an optional blurred shadow, a
 * fill and an optional stroke onto an ARGB32 surface of that size, and finally rewrites the
 * surface's pixels as RGBA bytes. Every Pango and cairo object is owned by a unique_ptr with a
 * matching deleter, so early returns release them.
 */
#include "platform/linux/KSTextRenderer.h"

#include "platform/KSTextLayout.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <cctype>
#include <cmath>
#include <algorithm>
#include <memory>
#include <vector>

namespace kestrel {

namespace {

// Covers Chinese; the last resort of every family list.
constexpr const char* kFallbackFamily = "WenQuanYi Micro Hei";
// What a font size of 0 or less draws with.
constexpr int kDefaultFontSize = 12;

// Overloaded for both cairo types, so one deleter serves the contexts and the surfaces.
struct CairoDeleter {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};

// Holds the PangoLayout, which is a GObject and is released by dropping its reference.
struct GObjectDeleter {
    void operator()(void* object) const { g_object_unref(object); }
};

struct FontDeleter {
    void operator()(PangoFontDescription* font) const { pango_font_description_free(font); }
};

using LayoutPtr = std::unique_ptr<PangoLayout, GObjectDeleter>;

// Each call builds a new layout bound to cr, with the font from faceFor and word wrapping; the
// caller sets the width and the text.
LayoutPtr makeLayout(cairo_t* cr, const KSTextStyle& style)
{
    LayoutPtr layout(pango_cairo_create_layout(cr));
    std::unique_ptr<PangoFontDescription, FontDeleter> font(pango_font_description_new());
    const KSFontFace face = KSTextRenderer::faceFor(style.fontName);
    pango_font_description_set_family(font.get(), face.families.c_str());
    if (face.bold)
        pango_font_description_set_weight(font.get(), PANGO_WEIGHT_BOLD);
    if (face.italic)
        pango_font_description_set_style(font.get(), PANGO_STYLE_ITALIC);
    const int size = style.fontSize > 0 ? style.fontSize : kDefaultFontSize;
    // The size is absolute, in pixels rather than points, scaled into Pango units.
    pango_font_description_set_absolute_size(font.get(), static_cast<double>(size) * PANGO_SCALE);
    pango_layout_set_font_description(layout.get(), font.get());
    // Lines break between words, and a word longer than the width is broken between characters.
    pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
    return layout;
}

void setWidth(PangoLayout* layout, float width)
{
    // -1 turns wrapping off, so a width of 0 or less lays each line out at its natural length.
    pango_layout_set_width(layout, width > 0 ? static_cast<int>(width * PANGO_SCALE) : -1);
}

void tracePath(cairo_t* cr, PangoLayout* layout, double x, double y)
{
    // The old path is cleared first; the move sets the point where the layout's top-left corner
    // goes.
    cairo_new_path(cr);
    cairo_move_to(cr, x, y);
    pango_cairo_layout_path(cr, layout);
}

// One horizontal and one vertical running-mean pass over an 8-bit mask.
void boxBlur(unsigned char* data, int stride, int width, int height, int radius)
{
    std::vector<unsigned char> line(static_cast<size_t>(std::max(width, height)));
    const int window = radius * 2 + 1;
    for (int pass = 0; pass < 2; ++pass) {
        const bool rows = pass == 0;
        const int lines = rows ? height : width;
        const int length = rows ? width : height;
        for (int l = 0; l < lines; ++l) {
            auto at = [&](int i) -> unsigned char& {
                return rows ? data[static_cast<size_t>(l) * stride + i] : data[static_cast<size_t>(i) * stride + l];
            };
            int sum = 0;
            for (int i = -radius; i <= radius; ++i)
                sum += (i >= 0 && i < length) ? at(i) : 0;
            for (int i = 0; i < length; ++i) {
                line[static_cast<size_t>(i)] = static_cast<unsigned char>(sum / window);
                const int leaving = i - radius, entering = i + radius + 1;
                sum += (entering < length ? at(entering) : 0) - (leaving >= 0 ? at(leaving) : 0);
            }
            for (int i = 0; i < length; ++i)
                at(i) = line[static_cast<size_t>(i)];
        }
    }
}

// The shadow: the text's shape in black at a third of full alpha, blurred
// when asked.
void drawShadow(cairo_t* cr, PangoLayout* layout, const KSTextStyle& style, double x, double y, int width,
                int height)
{
    constexpr double kShadowAlpha = 1.0 / 3.0;
    std::unique_ptr<cairo_surface_t, CairoDeleter> mask(cairo_image_surface_create(CAIRO_FORMAT_A8, width, height));
    std::unique_ptr<cairo_t, CairoDeleter> mc(cairo_create(mask.get()));
    if (cairo_status(mc.get()) != CAIRO_STATUS_SUCCESS)
        return;
    // The layout was made for the main context, so it is updated for the mask's context before it
    // is drawn there.
    pango_cairo_update_layout(mc.get(), layout);
    cairo_set_line_join(mc.get(), CAIRO_LINE_JOIN_ROUND);
    // Positive y offsets go up, as in a bottom-up coordinate system.
    tracePath(mc.get(), layout, x + style.shadowOffsetX, y - style.shadowOffsetY);
    cairo_set_source_rgba(mc.get(), 0, 0, 0, 1);
    if (style.stroke) {
        cairo_fill_preserve(mc.get());
        cairo_set_line_width(mc.get(), style.strokeSize);
        cairo_stroke(mc.get());
    } else {
        cairo_fill(mc.get());
    }
    cairo_surface_flush(mask.get());
    // A blur of 5 gives 2.5, which lround makes a radius of 3.
    const int radius = static_cast<int>(std::lround(style.shadowBlur * 0.5f));
    if (radius > 0) {
        unsigned char* data = cairo_image_surface_get_data(mask.get());
        const int stride = cairo_image_surface_get_stride(mask.get());
        // Three box passes in a row give a smooth, roughly Gaussian falloff. A null data pointer
        // from a failed surface skips the blur.
        for (int i = 0; i < 3 && data; ++i)
            boxBlur(data, stride, width, height, radius);
        // cairo must be told about pixel writes made directly to the surface's memory before it
        // uses the surface again.
        cairo_surface_mark_dirty(mask.get());
    }
    cairo_set_source_rgba(cr, 0, 0, 0, kShadowAlpha);
    // The mask covers the whole canvas from its origin, because the offset is already in the
    // traced path.
    cairo_mask_surface(cr, mask.get(), 0, 0);
}

// Height of the wrapped rows that fit whole within the limit.
float fittingHeight(PangoLayout* layout, int limit)
{
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    int bottom = 0;
    do {
        int top = 0, rowBottom = 0;
        pango_layout_iter_get_line_yrange(iter, &top, &rowBottom);
        const int pixels = PANGO_PIXELS_CEIL(rowBottom);
        if (pixels > limit)
            break;
        bottom = pixels;
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    return static_cast<float>(bottom);
}

} // namespace

// "fonts/Sans-BoldItalic.ttf" loses its folder and extension, and the suffix "bolditalic" sets
// both bold and italic, leaving the family list "Sans," followed by kFallbackFamily. An unknown
// suffix such as "-Condensed" stays part of the name. A leading dot or a leading dash is never
// treated as an extension or a style.
KSFontFace KSTextRenderer::faceFor(const std::string& fontName)
{
    std::string name = fontName;
    const size_t slash = name.find_last_of('/');
    if (slash != std::string::npos)
        name = name.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0)
        name = name.substr(0, dot);
    // Commas separate families in a Pango list; a name must not add any.
    for (char& c : name) {
        if (c == ',')
            c = ' ';
    }
    KSFontFace face;
    const size_t dash = name.find_last_of('-');
    if (dash != std::string::npos && dash > 0) {
        std::string style = name.substr(dash + 1);
        std::transform(style.begin(), style.end(), style.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        const bool bold = style.find("bold") != std::string::npos;
        const bool italic = style.find("italic") != std::string::npos || style.find("oblique") != std::string::npos;
        const bool plain = style == "regular" || style == "roman" || style == "mt" || style == "psmt";
        if (bold || italic || plain) {
            name = name.substr(0, dash);
            face.bold = bold;
            face.italic = italic;
        }
    }
    // An empty name leaves only the fallback family.
    face.families = name.empty() ? std::string(kFallbackFamily) : name + "," + kFallbackFamily;
    return face;
}

bool KSTextRenderer::measure(const std::string& text, const KSTextStyle& style, uint32_t width, uint32_t height,
                             float& textWidth, float& textHeight)
{
    // The 1x1 surface exists only to give Pango a context to measure with.
    std::unique_ptr<cairo_surface_t, CairoDeleter> surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1));
    std::unique_ptr<cairo_t, CairoDeleter> cr(cairo_create(surface.get()));
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS)
        return false;
    LayoutPtr layout = makeLayout(cr.get(), style);
    setWidth(layout.get(), static_cast<float>(width));
    float widest = 0.0f;
    float total = 0.0f;
    size_t begin = 0;
    // Each newline-separated line is measured on its own: the width is that of the widest line and
    // the height is the sum of all of them. With a height limit, each line adds only its wrapped
    // rows that fit within that limit.
    while (true) {
        const size_t end = text.find('\n', begin);
        const std::string line = text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
        pango_layout_set_text(layout.get(), line.c_str(), static_cast<int>(line.size()));
        PangoRectangle logical;
        pango_layout_get_pixel_extents(layout.get(), nullptr, &logical);
        widest = std::fmax(widest, static_cast<float>(logical.width));
        total += height > 0 ? fittingHeight(layout.get(), static_cast<int>(height))
                            : static_cast<float>(logical.height);
        if (end == std::string::npos)
            break;
        begin = end + 1;
    }
    textWidth = widest;
    textHeight = total;
    return true;
}

bool KSTextRenderer::render(const std::string& rawText, uint32_t width, uint32_t height, uint32_t align,
                            const KSTextStyle& style, uint32_t maxSide, KSDecodedImage& out)
{
    // Names from outside may hold broken UTF-8: draw it with replacement characters.
    std::string text = rawText;
    // g_utf8_make_valid returns a new string with replacement characters, which is copied and then
    // freed.
    if (!g_utf8_validate(rawText.data(), static_cast<gssize>(rawText.size()), nullptr)) {
        gchar* valid = g_utf8_make_valid(rawText.data(), static_cast<gssize>(rawText.size()));
        text = valid;
        g_free(valid);
    }
    float textWidth = 0.0f, textHeight = 0.0f;
    if (!measure(text, style, width, height, textWidth, textHeight))
        return false;
    const KSTextLayout placement =
        KSTextLayout::compute(textWidth, textHeight, width, height, align, style.shadow, style.shadowOffsetX,
                              style.shadowOffsetY, style.stroke, style.strokeSize);
    const double canvasW = std::trunc(placement.canvasWidth);
    const double canvasH = std::trunc(placement.canvasHeight);
    // Canvases larger than maxSide on either side are refused before any surface is allocated.
    if (canvasW > maxSide || canvasH > maxSide || canvasW < 0 || canvasH < 0)
        return false;
    const int pixelsW = static_cast<int>(canvasW);
    const int pixelsH = static_cast<int>(canvasH);

    std::unique_ptr<cairo_surface_t, CairoDeleter> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelsW, pixelsH));
    std::unique_ptr<cairo_t, CairoDeleter> cr(cairo_create(surface.get()));
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS)
        return false;

    LayoutPtr layout = makeLayout(cr.get(), style);
    // Without a requested width the lines keep their own length and align
    // against the widest one.
    setWidth(layout.get(), width > 0 ? placement.boxWidth : 0.0f);
    // The lower nibble of align picks the horizontal position: 2 is right, 3 is centre, and
    // anything else is left.
    const uint32_t horizontal = align & 0x0F;
    pango_layout_set_alignment(layout.get(), horizontal == 2   ? PANGO_ALIGN_RIGHT
                                             : horizontal == 3 ? PANGO_ALIGN_CENTER
                                                               : PANGO_ALIGN_LEFT);
    pango_layout_set_text(layout.get(), text.c_str(), static_cast<int>(text.size()));
    double x = placement.boxX;
    if (width == 0) {
        // Pango aligns inside the widest line; place that within the box.
        PangoRectangle logical;
        pango_layout_get_pixel_extents(layout.get(), nullptr, &logical);
        const double spare = placement.boxWidth - logical.width;
        // With a box 100 wide, a widest line of 60 and centre alignment, x moves right by 20.
        x += horizontal == 2 ? spare : horizontal == 3 ? spare * 0.5 : 0.0;
    }
    const double y = placement.boxY;

    cairo_set_line_join(cr.get(), CAIRO_LINE_JOIN_ROUND);
    // The shadow goes down first, so the text is drawn on top of it.
    if (style.shadow)
        drawShadow(cr.get(), layout.get(), style, x, y, pixelsW, pixelsH);
    tracePath(cr.get(), layout.get(), x, y);
    // The text colour is always fully opaque; only the first three entries of fill are read.
    cairo_set_source_rgba(cr.get(), style.fill[0], style.fill[1], style.fill[2], 1);
    if (style.stroke) {
        // The stroke is drawn after the fill and over it, so half of the line width covers the
        // glyph edges.
        cairo_fill_preserve(cr.get());
        cairo_set_source_rgba(cr.get(), style.strokeColor[0], style.strokeColor[1], style.strokeColor[2], 1);
        cairo_set_line_width(cr.get(), style.strokeSize);
        cairo_stroke(cr.get());
    } else {
        cairo_fill(cr.get());
    }
    cairo_surface_flush(surface.get());

    KSDecodedImage result;
    result.width = static_cast<uint32_t>(pixelsW);
    result.height = static_cast<uint32_t>(pixelsH);
    result.hasAlpha = true;
    result.rgba.resize(static_cast<size_t>(pixelsW) * pixelsH * 4);
    const unsigned char* source = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    // The loop is skipped when the surface has no data, so the result stays fully transparent.
    for (int row = 0; row < pixelsH && source; ++row) {
        const uint32_t* in = reinterpret_cast<const uint32_t*>(source + static_cast<size_t>(row) * stride);
        uint8_t* pixel = result.rgba.data() + static_cast<size_t>(row) * pixelsW * 4;
        for (int column = 0; column < pixelsW; ++column, pixel += 4) {
            // Cairo keeps native-endian premultiplied 0xAARRGGBB words.
            const uint32_t argb = in[column];
            // The channels are moved without undoing premultiplication, so a half-transparent red
            // word 0x80800000 becomes the bytes 128, 0, 0, 128.
            pixel[0] = static_cast<uint8_t>(argb >> 16);
            pixel[1] = static_cast<uint8_t>(argb >> 8);
            pixel[2] = static_cast<uint8_t>(argb);
            pixel[3] = static_cast<uint8_t>(argb >> 24);
        }
    }
    out = std::move(result);
    return true;
}

} // namespace kestrel
