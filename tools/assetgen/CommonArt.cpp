/*
 * Builds the shared Common01-hd sheet: a glow with translucent rays, a red "99+" counter badge,
 * and the frames FrontArt::addCommonFrames adds. It then appends the sheet to the list, where
 * later builders can look it up by path.
 */
#include "CommonArt.h"

#include "DrawKit.h"
#include "FrontArt.h"
#include "SheetLayout.h"

#include <cmath>

void CommonArt::addSheets(std::vector<SheetLayout>& sheets)
{
    SheetLayout sheet;
    sheet.path = "Themes/Items/Common01-hd";
    // Rays behind a popup's prize.
    sheet.add("shine_bg.png", 320, 320, [](cairo_t* cr, double w, double h) {
        DrawKit::glow(cr, w / 2, h / 2, w / 2, Rgb::hex(0xfff2a0), 0.8);
        // Twelve wedges, one every π/6 and each 0.24 radians wide, reach the ellipse of radii w/2
        // and h/2. They share one path that is filled once at 45% alpha.
        for (int i = 0; i < 12; ++i) {
            const double a = i * M_PI / 6;
            cairo_move_to(cr, w / 2, h / 2);
            cairo_line_to(cr, w / 2 + std::cos(a - 0.12) * w / 2, h / 2 + std::sin(a - 0.12) * h / 2);
            cairo_line_to(cr, w / 2 + std::cos(a + 0.12) * w / 2, h / 2 + std::sin(a + 0.12) * h / 2);
            cairo_close_path(cr);
        }
        DrawKit::setColor(cr, Rgb::hex(0xffe066), 0.45);
        cairo_fill(cr);
    });
    // The "99+" badge of counters past 99.
    sheet.add("BarCounter03.png", 44, 26, [](cairo_t* cr, double w, double h) {
        DrawKit::roundedRect(cr, 2, 2, w - 4, h - 4, (h - 4) / 2);
        DrawKit::paintFlat(cr, Rgb::hex(0xe0474c), 2);
        DrawKit::outlinedText(cr, "99+", w / 2, h / 2, 15, Rgb{1, 1, 1}, "Liberation Sans Bold");
    });
    FrontArt::addCommonFrames(sheet);
    sheets.push_back(std::move(sheet));
}
