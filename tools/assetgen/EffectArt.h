#pragma once

#include <cairo.h>

#include <vector>

struct SheetLayout;

// The battle's effects: clouds, rewards, markers and banners of
// "Items02-hd", the exploding obstacle of "Items08-hd" and the props' first
// use of "PropMagic-hd".
class EffectArt {
public:
    static void addSheets(std::vector<SheetLayout>& sheets);
    // One of the five props (0 slow, 1 freeze, 2 speed, 3 hit point, 4 bomb)
    // as a round-ish icon of radius r.
    static void propIcon(cairo_t* cr, int prop, double cx, double cy, double r);
};
