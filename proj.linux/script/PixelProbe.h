#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kestrel {
class KSGLSurface;
}

// Reads pixels of a drawn frame or of a screenshot, for checks of a few
// points in screen scripts and screen tests.
class PixelProbe {
public:
    struct Rgb {
        int r = 0, g = 0, b = 0;
    };

    // The last frame drawn on the surface.
    static PixelProbe fromSurface(const kestrel::KSGLSurface& surface);
    // A PNG file; invalid when it cannot be read.
    static PixelProbe fromPng(const std::string& path);

    bool valid() const { return m_width > 0 && m_height > 0; }
    int width() const { return m_width; }
    int height() const { return m_height; }

    // Pixel at (x, y), origin top left; black outside the picture.
    Rgb at(int x, int y) const;
    // The pixel under a design point (see ScreenPoint); the picture must be
    // of the running view's size.
    Rgb atDesign(float x, float y) const;

    static Rgb fromHex(unsigned rgb);
    // Every channel within tolerance.
    static bool near(const Rgb& a, const Rgb& b, int tolerance);
    // "#rrggbb".
    static std::string hex(const Rgb& color);

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<uint8_t> m_rgba;
};
