#pragma once

#include "SpriteFixture.h"

#include <string>

// A 6 x 4 picture with a different colour in every pixel, and a 32 x 16
// sheet that stores it upright, turned a quarter clockwise, trimmed out of a
// 10 x 8 frame (offset (1, -1)) and both; "padded.png" is the untrimmed 10 x 8
// frame that the trimmed ones must look like.
namespace sheet {

constexpr int kWidth = 6;
constexpr int kHeight = 4;

inline Pixel colourAt(int u, int v)
{
    return {static_cast<uint8_t>(40 * u + 10), static_cast<uint8_t>(60 * v + 10), 200, 255};
}

inline Picture upright()
{
    Picture p(kWidth, kHeight);
    for (int v = 0; v < kHeight; ++v)
        for (int u = 0; u < kWidth; ++u)
            p.set(u, v, colourAt(u, v));
    return p;
}

inline Picture texture()
{
    Picture t(32, 16);
    for (int v = 0; v < kHeight; ++v) {
        for (int u = 0; u < kWidth; ++u) {
            t.set(u, v, colourAt(u, v));              // upright at (0, 0)
            t.set(14 + u, v, colourAt(u, v));         // trimmed at (14, 0)
            t.set(20 + 3 + u, 3 + v, colourAt(u, v)); // padded at (20, 0), 10 x 8
        }
    }
    // Turned clockwise: stored column s, row t shows picture (t, h - 1 - s).
    for (int s = 0; s < kHeight; ++s) {
        for (int r = 0; r < kWidth; ++r) {
            t.set(8 + s, r, colourAt(r, kHeight - 1 - s)); // rotated at (8, 0)
            t.set(s, 8 + r, colourAt(r, kHeight - 1 - s)); // trimmed and rotated at (0, 8)
        }
    }
    return t;
}

inline std::string frame(const char* name, const char* rect, const char* offset, const char* source, bool rotated)
{
    return std::string("<key>") + name + "</key><dict><key>frame</key><string>" + rect +
           "</string><key>offset</key><string>" + offset + "</string><key>rotated</key><" +
           (rotated ? "true" : "false") + "/><key>sourceSize</key><string>" + source + "</string></dict>";
}

// Format 2 property list of the sheet, with an optional texture name.
inline std::string plist(const std::string& textureFileName = "")
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>";
    text += frame("upright.png", "{{0,0},{6,4}}", "{0,0}", "{6,4}", false);
    text += frame("rotated.png", "{{8,0},{6,4}}", "{0,0}", "{6,4}", true);
    text += frame("trimmed.png", "{{14,0},{6,4}}", "{1,-1}", "{10,8}", false);
    text += frame("trimmedRotated.png", "{{0,8},{6,4}}", "{1,-1}", "{10,8}", true);
    text += frame("padded.png", "{{20,0},{10,8}}", "{0,0}", "{10,8}", false);
    text += "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>";
    if (!textureFileName.empty())
        text += "<key>textureFileName</key><string>" + textureFileName + "</string>";
    text += "</dict></dict></plist>\n";
    return text;
}

} // namespace sheet
