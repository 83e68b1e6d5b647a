#pragma once

#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

// Draws one frame into a context whose origin is the frame's top-left corner
// and whose clip is the frame's rectangle.
using FramePainter = std::function<void(cairo_t*, double width, double height)>;

struct FrameLayout {
    std::string name;
    int width = 0;
    int height = 0;
    FramePainter paint;
};

// One sprite sheet: its path without extension (for example
// "Themes/Towers/TBottle-hd") and its frames. The sheet is written as
// "<path>.plist" with the texture "<path>.pvr.ksz" beside it.
struct SheetLayout {
    std::string path;
    std::vector<FrameLayout> frames;

    void add(std::string name, int width, int height, FramePainter paint)
    {
        frames.push_back({std::move(name), width, height, std::move(paint)});
    }

    // The sheet of that path in the list, made empty at its end when missing.
    static SheetLayout& named(std::vector<SheetLayout>& sheets, const std::string& path)
    {
        for (SheetLayout& sheet : sheets)
            if (sheet.path == path)
                return sheet;
        sheets.push_back(SheetLayout{path, {}});
        return sheets.back();
    }
};

