#pragma once

#include <cairo.h>

#include <utility>
#include <vector>

struct SheetLayout;

// The four battle grounds (meadow, desert, snowfield, volcanic): the sheets
// "Themes/Theme%d/BG-hd" and the roads drawn on them.
class ThemeArt {
public:
    static constexpr int kWidth = 1136;
    static constexpr int kHeight = 640;

    static void addSheets(std::vector<SheetLayout>& sheets);
    static void paintGround(cairo_t* cr, int theme, double width, double height);
    // A road through the points (picture pixels), in the theme's colours.
    static void paintRoad(cairo_t* cr, int theme, const std::vector<std::pair<double, double>>& points);
};
