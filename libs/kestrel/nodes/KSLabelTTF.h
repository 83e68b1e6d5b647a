#pragma once

#include "nodes/KSLabelProtocol.h"
#include "sprites/KSSprite.h"
#include "textures/ksFontDefinition.h"

#include <string>

namespace kestrel {

// A sprite showing a text rendered with a system font. The text is rendered
// into a new texture whenever it changes.
class KSLabelTTF : public KSSprite, public KSLabelProtocol {
public:
    KSLabelTTF() = default;
    ~KSLabelTTF() override = default;

    // Natural size, centred, top-aligned.
    static KSLabelTTF* create(const char* text, const char* fontName, float fontSize);
    static KSLabelTTF* create(const char* text, const char* fontName, float fontSize, const KSSize& dimensions,
                              KSTextAlignment hAlignment, KSVerticalTextAlignment vAlignment);

    // Empty text, "Helvetica" 12, left, top.
    bool init() override;
    bool initWithString(const char* text, const char* fontName, float fontSize, const KSSize& dimensions,
                        KSTextAlignment hAlignment, KSVerticalTextAlignment vAlignment);

    // The same text again renders nothing.
    void setString(const char* text) override;
    const char* getString() override { return m_string.c_str(); }

    const char* getFontName() const { return m_fontName.c_str(); }
    float getFontSize() const { return m_fFontSize; }

    // The parameters handed to the text renderer; sizes in pixels when adjusted.
    _ccFontDefinition prepareTextDefinition(bool adjustForResolution);

private:
    // A failed rendering is logged; the label then shows an empty texture.
    void updateTexture();

    KSSize m_tDimensions;
    KSTextAlignment m_hAlignment = kKSTextAlignmentCenter;
    KSVerticalTextAlignment m_vAlignment = kKSVerticalTextAlignmentTop;
    std::string m_fontName;
    float m_fFontSize = 0.0f;
    std::string m_string;
    ksColor3B m_textFillColor = ksWHITE;
};

} // namespace kestrel
