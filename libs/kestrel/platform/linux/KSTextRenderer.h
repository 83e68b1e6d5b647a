#pragma once

#include "platform/linux/KSImageDecoder.h"

#include <cstdint>
#include <string>

namespace kestrel {

// How a text is drawn: font, fill, and the optional shadow and stroke.
struct KSTextStyle {
    std::string fontName;
    int32_t fontSize = 0;
    float fill[3] = {1.0f, 1.0f, 1.0f};
    bool shadow = false;
    float shadowOffsetX = 0.0f;
    float shadowOffsetY = 0.0f;
    // Softens the shadow's edge by about this many pixels.
    float shadowBlur = 0.0f;
    bool stroke = false;
    float strokeColor[3] = {1.0f, 1.0f, 1.0f};
    float strokeSize = 0.0f;
};

// A font name turned into what Pango asks fontconfig for.
struct KSFontFace {
    std::string families;
    bool bold = false;
    bool italic = false;
};

// Measures and draws text with Pango and Cairo. Font names lose their folder
// and extension; a style suffix ("Arial-BoldMT", "Helvetica-Bold") becomes
// weight and slant; a family that does not exist falls back to one that
// covers Chinese, and fontconfig's aliases give "Arial" and "Helvetica" their
// metric-compatible Liberation faces. Invalid UTF-8 is drawn with U+FFFD.
class KSTextRenderer {
public:
    static KSFontFace faceFor(const std::string& fontName);
    // Widest line and the sum of the line heights, each line wrapped at
    // width when width > 0 and keeping only the wrapped rows that fit in
    // height when height > 0.
    // The text must be valid UTF-8 (render makes it so).
    static bool measure(const std::string& text, const KSTextStyle& style, uint32_t width, uint32_t height,
                        float& textWidth, float& textHeight);
    // Draws into a premultiplied RGBA canvas laid out by KSTextLayout; false
    // for a canvas larger than maxSide either way.
    static bool render(const std::string& text, uint32_t width, uint32_t height, uint32_t align,
                       const KSTextStyle& style, uint32_t maxSide, KSDecodedImage& out);
};

} // namespace kestrel
