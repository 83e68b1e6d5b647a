/*
 * Builds one PNG per sheet that shows every frame with its name, for checking art by eye. A first
 * pass places frames left to right in rows that wrap at kMaxWidth and records each frame's origin
 * and scale. A second pass paints a flat background, the sheet path as a title, then each frame
 * clipped to its own box with its name below it. The picture's size comes from the first pass, so
 * the two loops must place frames identically. fileNameFor turns the sheet path into the output
 * file name.
 */
#include "ContactSheet.h"

#include "DrawKit.h"
#include "Picture.h"
#include "SheetLayout.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <vector>

namespace {

// Room under each frame for its 10-point name; it is added to the cell height when rows are
// measured.
constexpr int kLabelHeight = 14;
constexpr int kGap = 6;
// A row wraps before it would pass this width, unless the frame is the first one in its row.
constexpr int kMaxWidth = 1400;

} // namespace

std::string ContactSheet::fileNameFor(const std::string& sheetPath)
{
    std::string name = sheetPath;
    // For example "Themes/Items/Common01-hd" becomes "Themes_Items_Common01-hd.png", one flat file
    // with no subfolders.
    std::replace(name.begin(), name.end(), '/', '_');
    return name + ".png";
}

bool ContactSheet::write(const SheetLayout& sheet, const std::string& folder)
{
    // Large frames are shown at half size so a sheet stays one readable picture.
    std::vector<double> scales;
    // The first row starts below the 14-point title, which is drawn at baseline 16.
    int x = kGap, y = kGap + 20, rowHeight = 0, width = 0;
    std::vector<std::pair<int, int>> places;
    for (const FrameLayout& frame : sheet.frames) {
        const double scale = frame.width > 600 ? 0.5 : 1.0;
        // Cells are at least 60 wide so that short frames keep room for their names; a 1200-wide
        // frame takes a 600-wide cell.
        const int w = std::max(static_cast<int>(frame.width * scale), 60);
        const int h = static_cast<int>(frame.height * scale) + kLabelHeight;
        // The x > kGap test stops a frame wider than kMaxWidth from opening an empty row; it
        // stands alone on its row instead.
        if (x + w + kGap > kMaxWidth && x > kGap) {
            x = kGap;
            y += rowHeight + kGap;
            rowHeight = 0;
        }
        places.push_back({x, y});
        scales.push_back(scale);
        x += w + kGap;
        width = std::max(width, x);
        rowHeight = std::max(rowHeight, h);
    }
    // At least 300 wide so the title has room even when the sheet has one small frame or none.
    Picture picture(std::max(width, 300), y + rowHeight + kGap);
    cairo_t* cr = cairo_create(picture.surface());
    cairo_set_source_rgb(cr, 0.86, 0.86, 0.9);
    cairo_paint(cr);
    cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 14);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_move_to(cr, kGap, 16);
    cairo_show_text(cr, sheet.path.c_str());
    cairo_set_font_size(cr, 10);
    for (size_t i = 0; i < sheet.frames.size(); ++i) {
        const FrameLayout& frame = sheet.frames[i];
        const double scale = scales[i];
        cairo_save(cr);
        cairo_translate(cr, places[i].first, places[i].second);
        cairo_rectangle(cr, 0, 0, frame.width * scale, frame.height * scale);
        cairo_set_source_rgb(cr, 0.97, 0.97, 0.97);
        cairo_fill(cr);
        // The scale is set after the backing fill so the frame paints in its own units, and the
        // clip keeps it inside its box.
        cairo_scale(cr, scale, scale);
        cairo_rectangle(cr, 0, 0, frame.width, frame.height);
        cairo_clip(cr);
        frame.paint(cr, frame.width, frame.height);
        cairo_restore(cr);
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.3);
        cairo_move_to(cr, places[i].first, places[i].second + frame.height * scale + 10);
        cairo_show_text(cr, frame.name.c_str());
    }
    cairo_destroy(cr);
    const std::vector<unsigned char> png = picture.encodePng();
    std::ofstream out(folder + "/" + fileNameFor(sheet.path), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // True only when encoding gave bytes and the stream accepted all of them.
    return !png.empty() && static_cast<bool>(out);
}
