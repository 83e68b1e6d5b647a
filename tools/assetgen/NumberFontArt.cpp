/*
 * Renders the bitmap number fonts. For each of the twelve entries in kFonts, a job draws the cells
 * of kCells left to right in one row, outlines and fills every glyph, encodes the picture as PNG
 * and appends it under the font's path. A job returns false and adds no file when PNG encoding
 * gives no bytes.
 */
#include "NumberFontArt.h"

#include "DrawKit.h"
#include "AssetJobs.h"
#include "Picture.h"

#include <pango/pangocairo.h>

#include <string>

namespace {

struct NumberFont {
    const char* file;
    int cellWidth;
    int cellHeight;
    uint32_t fill;
};

const NumberFont kFonts[] = {
    {"Themes/Items/num_white_18.png", 18, 30, 0xffffff},  {"Themes/Items/num_yellow_18.png", 18, 30, 0xffd23f},
    {"Themes/Items/num_white_24.png", 24, 40, 0xffffff},  {"Themes/Items/num_blue_18.png", 18, 30, 0x6cc4ff},
    {"Themes/Items/num_orange_14.png", 14, 24, 0xff9a3c}, {"Themes/Items/num_brown_12.png", 12, 20, 0x8a5a2b},
    {"Themes/Items/num_brown_18.png", 18, 30, 0x8a5a2b},  {"Themes/Items/BarCounter02.png", 15, 20, 0xffffff},
    {"Themes/Items/BarCounter01.png", 12, 20, 0xffffff},  {"Themes/Items/muser_rank_num.png", 12, 20, 0xfff4d6},
    {"Themes/Items/menublood_num-hd.png", 22, 30, 0xff6a6a}, {"Themes/Items/clock_num-hd.png", 18, 30, 0xffe066},
};

// Cell order of the character map; the picture is cellWidth times these 12 characters wide.
const char kCells[] = "./0123456789";

// One glyph centred in its cell, outlined so it reads on any background.
void drawCell(cairo_t* cr, char glyph, double x, const NumberFont& font)
{
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* description = pango_font_description_from_string("Liberation Sans Bold");
    pango_font_description_set_absolute_size(description, font.cellHeight * 0.86 * PANGO_SCALE);
    pango_layout_set_font_description(layout, description);
    const std::string text(1, glyph);
    pango_layout_set_text(layout, text.c_str(), -1);
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    // Glyphs wider than the cell less 3 px are squeezed horizontally only. E.g. 14 px of ink in a
    // 12 px cell scales by 9/14, about 0.64.
    const double scaleX = ink.width > font.cellWidth - 3 ? (font.cellWidth - 3.0) / ink.width : 1.0;
    cairo_save(cr);
    cairo_translate(cr, x + font.cellWidth / 2.0, font.cellHeight / 2.0);
    cairo_scale(cr, scaleX, 1);
    // Places the ink box's centre, not the layout origin, on the cell centre; the horizontal scale
    // above applies to this offset too.
    cairo_move_to(cr, -(ink.x + ink.width / 2.0), -(ink.y + ink.height / 2.0));
    pango_cairo_layout_path(cr, layout);
    // Brown fills would vanish inside a dark outline, so these fonts get a light outline instead.
    const bool dark = font.fill == 0x8a5a2b;
    DrawKit::setColor(cr, dark ? Rgb::hex(0xfff4d6) : DrawKit::ink());
    cairo_set_line_width(cr, font.cellHeight / 8.0);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Stroked before the fill, so the fill covers the inner half of the outline and only the outer
    // half shows. The width is an eighth of the cell height, e.g. 3.75 px for 30 px cells.
    cairo_stroke_preserve(cr);
    DrawKit::setColor(cr, Rgb::hex(font.fill));
    cairo_fill(cr);
    cairo_restore(cr);
    pango_font_description_free(description);
    g_object_unref(layout);
}

} // namespace

void NumberFontArt::addJobs(AssetJobs& jobs)
{
    for (const NumberFont& font : kFonts) {
        jobs.add([font](std::vector<AssetJobs::File>& files) {
            // sizeof counts the terminating NUL, hence the -1. An 18 px font gives a 216 by 30
            // picture.
            const int cells = sizeof kCells - 1;
            Picture picture(font.cellWidth * cells, font.cellHeight);
            cairo_t* cr = cairo_create(picture.surface());
            for (int i = 0; i < cells; ++i)
                drawCell(cr, kCells[i], i * font.cellWidth, font);
            cairo_destroy(cr);
            std::vector<unsigned char> png = picture.encodePng();
            if (png.empty())
                return false;
            files.push_back({font.file, std::move(png)});
            return true;
        });
    }
}
