#pragma once

#include <cairo.h>

// How the Parvel stands in one frame.
struct ParvelPose {
    double mood = 1;   // 1 happy .. -1 miserable
    double bounce = 0; // upward shift in pixels
    double squash = 1; // width factor; height gets the inverse
    double lean = 0;   // radians
    bool hurt = false;
    bool cheer = false;
    bool blink = false;
};

// The Parvel, a round warm-coloured creature, in its four figures: 1 an
// orange cub with a cap, 2 a pink one with a bow, 3 a plump golden one with
// a bow tie, 4 an old one with white brows and a moustache.
class ParvelFigure {
public:
    static void paint(cairo_t* cr, double width, double height, int figure, const ParvelPose& pose);
};
