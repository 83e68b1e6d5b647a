#pragma once

#include "Rgb.h"

#include <cairo.h>

#include <cstdint>

// Shapes and strokes of the cartoon style: thick dark outlines, two-tone
// fills with a soft highlight, rounded forms.
class DrawKit {
public:
    static Rgb ink();

    static void setColor(cairo_t* cr, const Rgb& color, double alpha = 1.0);
    // Fills the current path with a lit and a shaded tone, then outlines it.
    // The path is consumed.
    static void paint(cairo_t* cr, const Rgb& base, double outline = 4.0);
    // Fills the current path flat and outlines it; the path is consumed.
    static void paintFlat(cairo_t* cr, const Rgb& base, double outline = 4.0);
    // A panel's face: one even tone with a light rim along every edge, then
    // the outline. Two-tone shading would leave a dark band along two sides of
    // a large panel. The path is consumed.
    static void paintPanel(cairo_t* cr, const Rgb& base, double outline = 4.0);
    static void stroke(cairo_t* cr, const Rgb& color, double width);

    static void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
    static void roundedRect(cairo_t* cr, double x, double y, double w, double h, double radius);
    static void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double turn);
    static void blob(cairo_t* cr, double cx, double cy, double rx, double ry, double wobble, int lobes, double turn);

    // An eye looking towards (lookX, lookY) in -1..1.
    static void eye(cairo_t* cr, double cx, double cy, double r, double lookX = 0.2, double lookY = 0.1);
    // A mouth: mood 1 a wide smile, 0 flat, -1 a frown.
    static void mouth(cairo_t* cr, double cx, double cy, double width, double mood);
    static void blush(cairo_t* cr, double cx, double cy, double r);
    // Text in a bold face with a dark outline, centred on (cx, cy).
    static void outlinedText(cairo_t* cr, const char* text, double cx, double cy, double size, const Rgb& fill,
                             const char* font = "WenQuanYi Micro Hei Bold");
    // A soft glow disc fading to transparent.
    static void glow(cairo_t* cr, double cx, double cy, double r, const Rgb& color, double alpha);
};

// A small deterministic random source for scattered details.
class Lcg {
public:
    explicit Lcg(uint32_t seed) : m_state(seed * 2654435761u + 12345u) {}
    uint32_t next()
    {
        m_state = m_state * 1664525u + 1013904223u;
        return m_state >> 8;
    }
    double unit() { return (next() & 0xFFFFFF) / double(0x1000000); }
    double range(double low, double high) { return low + (high - low) * unit(); }

private:
    uint32_t m_state;
};
