/*
 * Paints interface pictures with Cairo and turns them into cached textures. drawTexture returns a
 * cached texture when its key is already present. Otherwise it runs the paint callback on a fresh
 * ARGB surface, converts Cairo's premultiplied pixels to straight RGBA and adds the result to the
 * cache under that key. buttonTexture and digitsTexture supply the paint callbacks, and
 * roundedRectangle builds the button outline path.
 */
#include "UiDemoArt.h"

#include "platform/KSImage.h"
#include "textures/KSTexture2D.h"
#include "textures/KSTextureCache.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace kestrel;

namespace {

// Draws into a fresh canvas and caches the picture as a texture (straight alpha).
KSTexture2D* drawTexture(const char* key, int width, int height, const std::function<void(cairo_t*)>& paint)
{
    KSTextureCache* cache = KSTextureCache::sharedTextureCache();
    // A cache hit returns before any painting, so a later call with the same key and other colours
    // gets the first picture.
    if (KSTexture2D* cached = cache->textureForKey(key))
        return cached;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    paint(cr);
    cairo_destroy(cr);
    // Flushing finishes pending drawing before the pixels are read directly.
    cairo_surface_flush(surface);

    // Cairo keeps premultiplied native-endian ARGB; the image wants straight RGBA.
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        // Rows are stepped by stride, which can be larger than width * 4.
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            // Reading each pixel as a uint32_t puts alpha in the top byte on either byte order.
            const uint32_t argb = row[x];
            const uint32_t alpha = argb >> 24;
            uint8_t* out = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            for (int channel = 0; channel < 3; ++channel) {
                // Channel 0 shifts by 16 (red), 1 by 8 (green) and 2 by 0 (blue).
                const uint32_t value = (argb >> (16 - 8 * channel)) & 0xFF;
                // This undoes premultiplication: a value of 64 at alpha 128 becomes 64 * 255 / 128
                // = 127. At alpha 0 the colour is 0, and min caps any result above 255.
                out[channel] = static_cast<uint8_t>(alpha ? std::min<uint32_t>(255, value * 255 / alpha) : 0);
            }
            out[3] = static_cast<uint8_t>(alpha);
        }
    }
    // The surface can go here because rgba holds its own copy of the pixels.
    cairo_surface_destroy(surface);

    auto* image = new KSImage();
    KSTexture2D* texture = nullptr;
    if (image->initWithImageData(rgba.data(), static_cast<long>(rgba.size()), kFmtRawData,
                                 static_cast<uint32_t>(width), static_cast<uint32_t>(height), 8))
        texture = cache->addUIImage(image, key);
    image->release();
    return texture;
}

void roundedRectangle(cairo_t* cr, double x, double y, double width, double height, double radius)
{
    const double pi = 3.14159265358979;
    // Starting a new sub-path keeps any current point from being joined to the first arc. The four
    // quarter arcs then run clockwise from the top-right corner.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + width - radius, y + radius, radius, -pi / 2, 0);
    cairo_arc(cr, x + width - radius, y + height - radius, radius, 0, pi / 2);
    cairo_arc(cr, x + radius, y + height - radius, radius, pi / 2, pi);
    cairo_arc(cr, x + radius, y + radius, radius, pi, 3 * pi / 2);
    cairo_close_path(cr);
}

} // namespace

KSTexture2D* UiDemoArt::buttonTexture(const char* key, float red, float green, float blue)
{
    return drawTexture(key, kButtonWidth, kButtonHeight, [=](cairo_t* cr) {
        // The 4-pixel inset keeps the 5-wide stroke (2.5 outside the path) inside the 180x64
        // canvas; the face is 172x56.
        const double inset = 4.0;
        const double w = kButtonWidth - 2 * inset, h = kButtonHeight - 2 * inset;
        // Darker lower tone, then the lighter upper half clipped to the face.
        roundedRectangle(cr, inset, inset, w, h, 18);
        cairo_set_source_rgb(cr, red * 0.8, green * 0.8, blue * 0.8);
        // Fill-preserve keeps the path so it can become the clip.
        cairo_fill_preserve(cr);
        cairo_save(cr);
        // Clipped to the face, the upper 32 rows are filled lighter; restore drops the clip before
        // the outline is drawn.
        cairo_clip(cr);
        cairo_rectangle(cr, 0, 0, kButtonWidth, kButtonHeight * 0.5);
        cairo_set_source_rgb(cr, red, green, blue);
        cairo_fill(cr);
        cairo_restore(cr);
        // The path is rebuilt because clipping consumed it.
        roundedRectangle(cr, inset, inset, w, h, 18);
        cairo_set_line_width(cr, 5.0);
        cairo_set_source_rgb(cr, 0.16, 0.12, 0.10);
        cairo_stroke(cr);
    });
}

KSTexture2D* UiDemoArt::digitsTexture()
{
    // The strip holds 12 cells, 288 pixels wide, in the order "./0123456789". With '.' in the
    // first cell, it matches the map start character used by the counter label.
    return drawTexture("ui_demo_digits", kDigitWidth * 12, kDigitHeight, [](cairo_t* cr) {
        cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr, 32);
        const std::string cells = "./0123456789";
        for (size_t i = 0; i < cells.size(); ++i) {
            const char glyph[2] = {cells[i], '\0'};
            cairo_text_extents_t extents;
            cairo_text_extents(cr, glyph, &extents);
            // Each glyph is centred in its cell, corrected for its bearing. '0' is i = 2, so its
            // cell starts at 48.
            const double x = i * kDigitWidth + (kDigitWidth - extents.width) / 2 - extents.x_bearing;
            // The baseline sits 6 pixels above the bottom of the strip.
            cairo_move_to(cr, x, kDigitHeight - 6);
            cairo_text_path(cr, glyph);
            cairo_set_line_width(cr, 4.0);
            cairo_set_source_rgb(cr, 0.16, 0.12, 0.10);
            // The same path gets a dark 4-wide outline first, then the yellow fill over its inner
            // half.
            cairo_stroke_preserve(cr);
            cairo_set_source_rgb(cr, 1.0, 0.86, 0.3);
            cairo_fill(cr);
        }
    });
}
