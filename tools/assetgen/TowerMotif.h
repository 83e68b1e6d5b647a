#pragma once

#include "Rgb.h"

#include <cairo.h>

// The emblem of each tower kind, shared by its turret, build icon and shots.
class TowerMotif {
public:
    enum Kind {
        Bottle, Poop, Star, Sun, Orb, IceFan, Moon, Torch, Bow, Rocket, Plane, Fish, Anchor, Squid, Dice,
        SnowCannon, RocketPack
    };

    // Draws the emblem centred at (cx, cy) with radius r. Level 1..3 adds
    // ornaments; phase 0..1 animates moving parts.
    static void draw(cairo_t* cr, Kind kind, double cx, double cy, double r, int level, double phase);
    // A small shot of the kind, pointing up, centred at (cx, cy).
    static void drawShot(cairo_t* cr, Kind kind, double cx, double cy, double r, int level, double phase);
    static Rgb color(Kind kind);

private:
    static void crown(cairo_t* cr, double cx, double cy, double r, int level);
};
