/*
 * Plain value types describing how text is drawn into a texture: font name and size, alignments,
 * box size, fill colour, and a shadow and a stroke that each stay off unless their enable flag is
 * set.
 */
#pragma once

#include "base/KSSize.h"
#include "base/ksTypes.h"

#include <cstdint>
#include <string>

namespace kestrel {

enum KSTextAlignment : int32_t {
    kKSTextAlignmentLeft = 0,
    kKSTextAlignmentCenter = 1,
    kKSTextAlignmentRight = 2,
};

enum KSVerticalTextAlignment : int32_t {
    kKSVerticalTextAlignmentTop = 0,
    kKSVerticalTextAlignmentCenter = 1,
    kKSVerticalTextAlignmentBottom = 2,
};

struct _ccFontShadow {
    bool m_shadowEnabled = false;
    KSSize m_shadowOffset;
    float m_shadowBlur = 0.0f;
    float m_shadowOpacity = 0.0f;
};

struct _ccFontStroke {
    bool m_strokeEnabled = false;
    ksColor3B m_strokeColor = ksWHITE;
    float m_strokeSize = 0.0f;
};

// What a texture needs to draw a text.
struct _ccFontDefinition {
    std::string m_fontName;
    int32_t m_fontSize = 0;
    // Stored as a plain int32_t that holds a KSTextAlignment value; centred by default.
    int32_t m_alignment = kKSTextAlignmentCenter;
    int32_t m_vertAlignment = kKSVerticalTextAlignmentTop;
    KSSize m_dimensions;
    ksColor3B m_fontFillColor = ksWHITE;
    _ccFontShadow m_shadow;
    _ccFontStroke m_stroke;
};

} // namespace kestrel
