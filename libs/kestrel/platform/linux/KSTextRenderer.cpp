#include "platform/linux/KSTextRenderer.h"

#include "platform/KSTextLayout.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <memory>

namespace kestrel {

namespace {

// Covers Chinese; the last resort of every family list.
constexpr const char* kFallbackFamily = "WenQuanYi Micro Hei";
// What a font size of 0 or less draws with.
constexpr int kDefaultFontSize = 12;

struct CairoDeleter {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};

struct GObjectDeleter {
    void operator()(void* object) const { g_object_unref(object); }
};

struct FontDeleter {
    void operator()(PangoFontDescription* font) const { pango_font_description_free(font); }
};

using LayoutPtr = std::unique_ptr<PangoLayout, GObjectDeleter>;

LayoutPtr makeLayout(cairo_t* cr, const KSTextStyle& style)
{
    LayoutPtr layout(pango_cairo_create_layout(cr));
    std::unique_ptr<PangoFontDescription, FontDeleter> font(pango_font_description_new());
    const std::string families = KSTextRenderer::familyList(style.fontName);
    pango_font_description_set_family(font.get(), families.c_str());
    const int size = style.fontSize > 0 ? style.fontSize : kDefaultFontSize;
    pango_font_description_set_absolute_size(font.get(), static_cast<double>(size) * PANGO_SCALE);
    pango_layout_set_font_description(layout.get(), font.get());
    pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
    return layout;
}

void setWidth(PangoLayout* layout, float width)
{
    pango_layout_set_width(layout, width > 0 ? static_cast<int>(width * PANGO_SCALE) : -1);
}

void tracePath(cairo_t* cr, PangoLayout* layout, double x, double y)
{
    cairo_new_path(cr);
    cairo_move_to(cr, x, y);
    pango_cairo_layout_path(cr, layout);
}

} // namespace

std::string KSTextRenderer::familyList(const std::string& fontName)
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
    return name.empty() ? std::string(kFallbackFamily) : name + "," + kFallbackFamily;
}

bool KSTextRenderer::measure(const std::string& text, const KSTextStyle& style, uint32_t width, float& textWidth,
                             float& textHeight)
{
    std::unique_ptr<cairo_surface_t, CairoDeleter> surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1));
    std::unique_ptr<cairo_t, CairoDeleter> cr(cairo_create(surface.get()));
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS)
        return false;
    LayoutPtr layout = makeLayout(cr.get(), style);
    setWidth(layout.get(), static_cast<float>(width));
    float widest = 0.0f;
    float total = 0.0f;
    size_t begin = 0;
    while (true) {
        const size_t end = text.find('\n', begin);
        const std::string line = text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
        pango_layout_set_text(layout.get(), line.c_str(), static_cast<int>(line.size()));
        PangoRectangle logical;
        pango_layout_get_pixel_extents(layout.get(), nullptr, &logical);
        widest = std::fmax(widest, static_cast<float>(logical.width));
        total += static_cast<float>(logical.height);
        if (end == std::string::npos)
            break;
        begin = end + 1;
    }
    textWidth = widest;
    textHeight = total;
    return true;
}

bool KSTextRenderer::render(const std::string& text, uint32_t width, uint32_t height, uint32_t align,
                            const KSTextStyle& style, uint32_t maxSide, KSDecodedImage& out)
{
    if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr))
        return false;
    float textWidth = 0.0f, textHeight = 0.0f;
    if (!measure(text, style, width, textWidth, textHeight))
        return false;
    const KSTextLayout placement =
        KSTextLayout::compute(textWidth, textHeight, width, height, align, style.shadow, style.shadowOffsetX,
                              style.shadowOffsetY, style.stroke, style.strokeSize);
    const double canvasW = std::trunc(placement.canvasWidth);
    const double canvasH = std::trunc(placement.canvasHeight);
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
        x += horizontal == 2 ? spare : horizontal == 3 ? spare * 0.5 : 0.0;
    }
    const double y = placement.boxY;

    cairo_set_line_join(cr.get(), CAIRO_LINE_JOIN_ROUND);
    if (style.shadow) {
        // Positive y offsets go up, as in a bottom-up coordinate system.
        cairo_push_group(cr.get());
        tracePath(cr.get(), layout.get(), x + style.shadowOffsetX, y - style.shadowOffsetY);
        cairo_set_source_rgba(cr.get(), 0, 0, 0, 1);
        if (style.stroke) {
            cairo_fill_preserve(cr.get());
            cairo_set_line_width(cr.get(), style.strokeSize);
            cairo_stroke(cr.get());
        } else {
            cairo_fill(cr.get());
        }
        cairo_pop_group_to_source(cr.get());
        cairo_paint_with_alpha(cr.get(), 1.0 / 3.0);
    }
    tracePath(cr.get(), layout.get(), x, y);
    cairo_set_source_rgba(cr.get(), style.fill[0], style.fill[1], style.fill[2], 1);
    if (style.stroke) {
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
    for (int row = 0; row < pixelsH && source; ++row) {
        const uint32_t* in = reinterpret_cast<const uint32_t*>(source + static_cast<size_t>(row) * stride);
        uint8_t* pixel = result.rgba.data() + static_cast<size_t>(row) * pixelsW * 4;
        for (int column = 0; column < pixelsW; ++column, pixel += 4) {
            // Cairo keeps native-endian premultiplied 0xAARRGGBB words.
            const uint32_t argb = in[column];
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
