#pragma once

#include <cairo.h>

#include <string>
#include <vector>

// An ARGB32 Cairo image (premultiplied, native byte order) that owns its surface.
class Picture {
public:
    Picture(int width, int height);
    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    int width() const { return m_width; }
    int height() const { return m_height; }
    cairo_surface_t* surface() const { return m_surface; }

    // Premultiplied R, G, B, A bytes, rows from the top.
    std::vector<unsigned char> premultipliedRgba() const;
    // A PNG file (straight alpha), or an empty result when encoding fails.
    std::vector<unsigned char> encodePng() const;

private:
    int m_width;
    int m_height;
    cairo_surface_t* m_surface;
};
