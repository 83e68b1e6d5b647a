/*
 * Sets up and draws a node that renders up to a given number of fixed-size cells of one texture
 * through a texture atlas it owns. Initialisation sizes the cell grid from the texture, picks the
 * blend and opacity handling from whether the texture has premultiplied alpha, and binds a shader
 * whose "u_color" uniform carries the displayed colour and opacity. The colour setters keep the
 * colour as set apart from the colour shown, scaling the shown one by opacity while opacity
 * modifies RGB.
 */
#include "textures/KSAtlasNode.h"

#include "base/KSMacros.h"
#include "textures/KSGLProgram.h"
#include "textures/KSShaderCache.h"
#include "textures/KSTexture2D.h"
#include "textures/KSTextureAtlas.h"
#include "textures/ksGLStateCache.h"
#include "textures/ksShaders.h"

namespace kestrel {

KSAtlasNode::~KSAtlasNode()
{
    KS_SAFE_RELEASE(m_pTextureAtlas);
}

KSAtlasNode* KSAtlasNode::create(KSTexture2D* texture, uint32_t itemWidth, uint32_t itemHeight,
                                 uint32_t itemsToRender)
{
    // On success the node is autoreleased for the caller; on failure it is deleted directly, since
    // it was never handed out.
    auto* node = new KSAtlasNode();
    if (node->initWithTexture(texture, itemWidth, itemHeight, itemsToRender)) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

bool KSAtlasNode::initWithTexture(KSTexture2D* texture, uint32_t itemWidth, uint32_t itemHeight,
                                  uint32_t itemsToRender)
{
    if (!texture || itemWidth == 0 || itemHeight == 0)
        return false;
    m_uItemWidth = itemWidth;
    m_uItemHeight = itemHeight;
    m_tColorUnmodified = ksWHITE;
    m_bIsOpacityModifyRGB = true;
    m_tBlendFunc = kKSBlendFuncPremultiplied;

    // The new atlas is held through m_pTextureAtlas and released in the destructor. It must be in
    // place before calculateMaxItems, which reads its texture without a null check.
    auto* atlas = new KSTextureAtlas();
    if (!atlas->initWithTexture(texture, itemsToRender)) {
        delete atlas;
        return false;
    }
    KS_SAFE_RELEASE(m_pTextureAtlas);
    m_pTextureAtlas = atlas;

    updateBlendFunc();
    updateOpacityModifyRGB();
    calculateMaxItems();
    // Cells are found by index modulo the items per row: none would divide by zero.
    if (m_uItemsPerRow == 0 || m_uItemsPerColumn == 0)
        return false;
    m_uQuadsToDraw = itemsToRender;

    KSShaderCache* shaders = KSShaderCache::sharedShaderCache();
    setShaderProgram(shaders ? shaders->programForKey(kKSShader_PositionTexture_uColor) : nullptr);
    m_nUniformColor = m_pShaderProgram ? m_pShaderProgram->getUniformLocationForName("u_color") : -1;
    return true;
}

void KSAtlasNode::calculateMaxItems()
{
    KSTexture2D* texture = m_pTextureAtlas->getTexture();
    const KSSize size = m_bIgnoreContentScaleFactor ? texture->getContentSizeInPixels() : texture->getContentSize();
    // The counts truncate: a 256 by 128 texture with 32 by 32 cells gives 8 per row and 4 per
    // column, and a cell larger than the texture gives 0.
    m_uItemsPerColumn = static_cast<uint32_t>(size.height / static_cast<float>(m_uItemHeight));
    m_uItemsPerRow = static_cast<uint32_t>(size.width / static_cast<float>(m_uItemWidth));
}

void KSAtlasNode::updateBlendFunc()
{
    KSTexture2D* texture = m_pTextureAtlas ? m_pTextureAtlas->getTexture() : nullptr;
    // Only switches to the straight-alpha function; with a premultiplied texture the current
    // function is left as it is.
    if (texture && !texture->hasPremultipliedAlpha())
        m_tBlendFunc = kKSBlendFuncStraight;
}

void KSAtlasNode::updateOpacityModifyRGB()
{
    KSTexture2D* texture = m_pTextureAtlas ? m_pTextureAtlas->getTexture() : nullptr;
    m_bIsOpacityModifyRGB = texture && texture->hasPremultipliedAlpha();
}

void KSAtlasNode::draw()
{
    if (!m_pTextureAtlas || !m_pShaderProgram)
        return;
    ksGLEnable(m_uGLServerState);
    m_pShaderProgram->use();
    m_pShaderProgram->setUniformsForBuiltins();
    ksGLBlendFunc(m_tBlendFunc.src, m_tBlendFunc.dst);
    const GLfloat color[4] = {m_tDisplayedColor.r / 255.0f, m_tDisplayedColor.g / 255.0f,
                              m_tDisplayedColor.b / 255.0f, m_cDisplayedOpacity / 255.0f};
    m_pShaderProgram->setUniformLocationWith4fv(m_nUniformColor, color, 1);
    m_pTextureAtlas->drawNumberOfQuads(m_uQuadsToDraw, 0);
}

void KSAtlasNode::setTextureAtlas(KSTextureAtlas* atlas)
{
    KS_SAFE_RETAIN(atlas);
    KS_SAFE_RELEASE(m_pTextureAtlas);
    m_pTextureAtlas = atlas;
}

KSTexture2D* KSAtlasNode::getTexture()
{
    return m_pTextureAtlas ? m_pTextureAtlas->getTexture() : nullptr;
}

void KSAtlasNode::setTexture(KSTexture2D* texture)
{
    if (!m_pTextureAtlas)
        return;
    m_pTextureAtlas->setTexture(texture);
    updateBlendFunc();
    updateOpacityModifyRGB();
}

const ksColor3B& KSAtlasNode::getColor()
{
    if (m_bIsOpacityModifyRGB)
        return m_tColorUnmodified;
    return KSNodeRGBA::getColor();
}

void KSAtlasNode::setColor(const ksColor3B& color)
{
    ksColor3B shown = color;
    m_tColorUnmodified = color;
    if (m_bIsOpacityModifyRGB) {
        // With premultiplied alpha the shown colour is scaled by opacity, so red 200 at opacity
        // 128 becomes 200*128/255 = 100, while the unscaled colour is kept for getColor.
        shown.r = static_cast<uint8_t>(shown.r * m_cDisplayedOpacity / 255);
        shown.g = static_cast<uint8_t>(shown.g * m_cDisplayedOpacity / 255);
        shown.b = static_cast<uint8_t>(shown.b * m_cDisplayedOpacity / 255);
    }
    KSNodeRGBA::setColor(shown);
}

void KSAtlasNode::setOpacity(uint8_t opacity)
{
    KSNodeRGBA::setOpacity(opacity);
    // The shown colour depends on opacity, so it is recomputed from the stored colour.
    if (m_bIsOpacityModifyRGB)
        setColor(m_tColorUnmodified);
}

void KSAtlasNode::setOpacityModifyRGB(bool value)
{
    // The colour is read before the flag changes, so the colour the caller sees is reapplied under
    // the new mode.
    const ksColor3B current = getColor();
    m_bIsOpacityModifyRGB = value;
    setColor(current);
}

} // namespace kestrel
