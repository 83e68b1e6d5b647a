/*
 * Holds one picture as rows of four-byte pixels, taken from the surface's last drawn frame or from
 * a decoded PNG file, and answers colour questions about single pixels. Width and height stay zero
 * when loading fails, so valid() separates a usable probe from an empty one. The static helpers
 * convert, compare and print colours for checks.
 */
#include "script/PixelProbe.h"

#include "script/ScreenPoint.h"

#include "platform/KSGLSurface.h"
#include "platform/KSImage.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

using namespace kestrel;

PixelProbe PixelProbe::fromSurface(const KSGLSurface& surface)
{
    PixelProbe probe;
    // A failed read may have filled some of the fields, so the whole probe is reset to zero size.
    if (!surface.readPixels(probe.m_rgba, probe.m_width, probe.m_height))
        probe = PixelProbe();
    return probe;
}

PixelProbe PixelProbe::fromPng(const std::string& path)
{
    PixelProbe probe;
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty())
        return probe;
    KSImage* image = new KSImage();
    if (image->initWithImageData(bytes.data(), static_cast<long>(bytes.size()), kFmtPng) && image->getData()) {
        probe.m_width = image->getWidth();
        probe.m_height = image->getHeight();
        probe.m_rgba.assign(image->getData(), image->getData() + image->getDataLength());
    }
    image->release();
    return probe;
}

PixelProbe::Rgb PixelProbe::at(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return Rgb();
    // Four bytes a pixel, row after row, and alpha is ignored: in a 4-wide picture, (1, 2) starts
    // at byte (2 * 4 + 1) * 4 = 36.
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)) * 4;
    return Rgb{m_rgba[i], m_rgba[i + 1], m_rgba[i + 2]};
}

PixelProbe::Rgb PixelProbe::atDesign(float x, float y) const
{
    const KSPoint view = ScreenPoint::designToView(x, y);
    // floor rather than truncation sends -0.5 to -1, outside the picture, instead of into column
    // 0.
    return at(static_cast<int>(std::floor(view.x)), static_cast<int>(std::floor(view.y)));
}

PixelProbe::Rgb PixelProbe::fromHex(unsigned rgb)
{
    return Rgb{static_cast<int>((rgb >> 16) & 0xff), static_cast<int>((rgb >> 8) & 0xff),
               static_cast<int>(rgb & 0xff)};
}

bool PixelProbe::near(const Rgb& a, const Rgb& b, int tolerance)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

std::string PixelProbe::hex(const Rgb& color)
{
    char text[8];
    // Masking keeps each channel to two hex digits, so the text always fits the eight bytes with
    // its terminator.
    std::snprintf(text, sizeof(text), "#%02x%02x%02x", color.r & 0xff, color.g & 0xff, color.b & 0xff);
    return text;
}
