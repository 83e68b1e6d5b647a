#pragma once

#include "Rgb.h"

#include <cairo.h>

// How one kind of monster looks; the painter draws it in any walk frame.
struct CreatureLook {
    enum Body { Round, Egg, Wide, Square, Jelly };
    enum Wings { NoWings, BatWings, BugWings };
    enum Hat { NoHat, Sprout, Bandana, Beanie, Flame };

    Body body = Round;
    Rgb color;
    int eyes = 2;
    bool horns = false;
    bool ears = false;
    bool antenna = false;
    Wings wings = NoWings;
    bool crown = false;
    bool spikes = false;
    bool angry = false;
    bool teeth = false;
    Hat hat = NoHat;
    double scale = 0.8; // share of the frame the body spans

    // Frame 1..3 of the walk: 1 rest, 2 squashed, 3 stretched.
    void paint(cairo_t* cr, double width, double height, int frame) const;
};
