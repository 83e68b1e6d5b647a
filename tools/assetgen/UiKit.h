#pragma once

#include "Rgb.h"

#include <cairo.h>

// The shared frame style of buttons, dialogs and screens: wooden boards with a
// parchment face, round candy buttons, ribbons and tabs, all with the thick
// dark outline of the battle art, and Chinese text through Pango.
class UiKit {
public:
    static Rgb wood();
    static Rgb parchment();
    static Rgb buttonColor(const char* name); // "blue", "green", "red", "orange"

    static constexpr double kBoardBorder = 22;
    static constexpr double kTabRailHeight = 58;
    // The "m" buttons and their captions. Two of them stand 92 apart on the
    // settings' data page: shorter than that, so they never overlap.
    static constexpr int kMediumButtonWidth = 260;
    static constexpr int kMediumButtonHeight = 88;

    // A wooden board filling (x, y, w, h) with a parchment face inset by border.
    static void board(cairo_t* cr, double x, double y, double w, double h, double border = kBoardBorder);
    // The band along a parchment's top that tab titles stand on, from (x, y), w wide.
    static void tabRail(cairo_t* cr, double x, double y, double w);
    // A plain parchment card.
    static void card(cairo_t* cr, double x, double y, double w, double h, const Rgb& color);
    // A candy button filling the frame; pressed ones sit lower and darker.
    static void button(cairo_t* cr, double w, double h, const Rgb& color, bool pressed);
    // A round button with a glyph drawn by the caller afterwards.
    static void roundButton(cairo_t* cr, double cx, double cy, double r, const Rgb& color);
    // The red close button's cross.
    static void cross(cairo_t* cr, double cx, double cy, double r);
    // The wooden ring a close button sits in, filling the square.
    static void closeRing(cairo_t* cr, double w, double h);
    // A ribbon banner across (x, y, w, h).
    static void ribbon(cairo_t* cr, double x, double y, double w, double h, const Rgb& color);
    // A tab; inactive ones are paler and lower.
    static void tab(cairo_t* cr, double w, double h, bool active);
    // A gem.
    static void gem(cairo_t* cr, double cx, double cy, double r);

    // Outlined caption centred on (cx, cy).
    static void caption(cairo_t* cr, const char* text, double cx, double cy, double size,
                        const Rgb& fill = Rgb{1, 1, 1});
    // Plain dark text wrapped to width, centred as a block on (cx, cy).
    static void paragraph(cairo_t* cr, const char* text, double cx, double cy, double width, double size,
                          const Rgb& color = Rgb{0.27, 0.17, 0.09});
};
