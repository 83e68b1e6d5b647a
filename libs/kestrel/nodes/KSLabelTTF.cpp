/*
 * A sprite label that renders its text into a new texture each time the text changes. create calls
 * initWithString, which sets the position-texture-color shader, stores the font, size, dimensions
 * and alignment, and then calls setString. setString skips an unchanged text; otherwise it calls
 * updateTexture, which builds a texture from prepareTextDefinition(true) and shows it at full
 * size.
 */
#include "nodes/KSLabelTTF.h"

#include "core/KSDirector.h"
#include "platform/KSLog.h"
#include "textures/KSShaderCache.h"
#include "textures/KSTexture2D.h"
#include "textures/ksShaders.h"

#include <utf8cpp/utf8.h>

#include <iterator>

namespace kestrel {

KSLabelTTF* KSLabelTTF::create(const char* text, const char* fontName, float fontSize)
{
    return create(text, fontName, fontSize, KSSizeZero, kKSTextAlignmentCenter, kKSVerticalTextAlignmentTop);
}

KSLabelTTF* KSLabelTTF::create(const char* text, const char* fontName, float fontSize, const KSSize& dimensions,
                               KSTextAlignment hAlignment, KSVerticalTextAlignment vAlignment)
{
    auto* label = new KSLabelTTF();
    if (label->initWithString(text, fontName, fontSize, dimensions, hAlignment, vAlignment)) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

bool KSLabelTTF::init()
{
    return initWithString("", "Helvetica", 12.0f, KSSizeZero, kKSTextAlignmentLeft, kKSVerticalTextAlignmentTop);
}

bool KSLabelTTF::initWithString(const char* text, const char* fontName, float fontSize, const KSSize& dimensions,
                                KSTextAlignment hAlignment, KSVerticalTextAlignment vAlignment)
{
    if (!KSSprite::init())
        return false;
    setShaderProgram(KSShaderCache::sharedShaderCache()->programForKey(kKSShader_PositionTextureColor));
    m_tDimensions = dimensions;
    m_hAlignment = hAlignment;
    m_vAlignment = vAlignment;
    m_fontName = fontName ? fontName : "";
    m_fFontSize = fontSize;
    // m_string starts empty, so an empty or null text here returns from setString before any
    // texture is rendered.
    setString(text);
    return true;
}

void KSLabelTTF::setString(const char* text)
{
    const char* shown = text ? text : "";
    if (m_string == shown)
        return;
    m_string = shown;
    updateTexture();
}

void KSLabelTTF::updateTexture()
{
    // Player names come from outside: broken UTF-8 shows as U+FFFD instead of
    // refusing the whole text.
    std::string shown;
    utf8::replace_invalid(m_string.begin(), m_string.end(), std::back_inserter(shown));
    auto* texture = new KSTexture2D();
    // Only a failure on a non-empty text is logged; the texture is shown either way.
    if (!texture->initWithString(shown.c_str(), prepareTextDefinition(true)) && !shown.empty())
        KSLog("label: could not render the text in \"%s\" %g", m_fontName.c_str(), m_fFontSize);
    const KSSize size = texture->getContentSize();
    setTexture(texture);
    // This balances the reference taken by new, after the sprite has been given the texture.
    texture->release();
    // The texture rect covers the texture's whole content size.
    setTextureRect(KSRect(0.0f, 0.0f, size.width, size.height));
}

_ccFontDefinition KSLabelTTF::prepareTextDefinition(bool adjustForResolution)
{
    const float scale = adjustForResolution ? KSDirector::sharedDirector()->getContentScaleFactor() : 1.0f;
    _ccFontDefinition definition;
    // Example: size 12.5 at scale 1.5 gives 18.75, which is truncated to 18 pixels.
    definition.m_fontSize = static_cast<int32_t>(m_fFontSize * scale);
    definition.m_fontName = m_fontName;
    definition.m_alignment = m_hAlignment;
    definition.m_vertAlignment = m_vAlignment;
    // A zero size, such as KSSizeZero, stays zero whatever the scale.
    definition.m_dimensions = KSSize(m_tDimensions.width * scale, m_tDimensions.height * scale);
    definition.m_stroke.m_strokeEnabled = false;
    definition.m_shadow.m_shadowEnabled = false;
    definition.m_fontFillColor = m_textFillColor;
    return definition;
}

} // namespace kestrel
