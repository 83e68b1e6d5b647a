/*
 * A text label drawn from a character-map texture through a texture atlas, with one quad per byte
 * of text. create loads the picture through the shared texture cache and calls initWithString.
 * initWithString sizes the atlas to the text, then calls setString. setString stores the text,
 * rebuilds every quad through updateAtlasValues, and sets the content size and the number of quads
 * drawn.
 */
#include "nodes/KSLabelAtlas.h"

#include "core/KSDirector.h"
#include "textures/KSTexture2D.h"
#include "textures/KSTextureAtlas.h"
#include "textures/KSTextureCache.h"

#include <cstring>

namespace kestrel {

KSLabelAtlas* KSLabelAtlas::create(const char* text, const char* charMapFile, uint32_t itemWidth,
                                   uint32_t itemHeight, uint32_t startCharMap)
{
    // A null file name passes a null texture to initWithString.
    KSTexture2D* texture = charMapFile ? KSTextureCache::sharedTextureCache()->addImage(charMapFile) : nullptr;
    auto* label = new KSLabelAtlas();
    if (label->initWithString(text, texture, itemWidth, itemHeight, startCharMap)) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

bool KSLabelAtlas::initWithString(const char* text, KSTexture2D* texture, uint32_t itemWidth,
                                  uint32_t itemHeight, uint32_t startCharMap)
{
    // A null text is treated as empty, which gives an atlas sized for zero quads.
    const char* shown = text ? text : "";
    if (!KSAtlasNode::initWithTexture(texture, itemWidth, itemHeight, static_cast<uint32_t>(std::strlen(shown))))
        return false;
    m_uMapStartChar = startCharMap;
    setString(shown);
    return true;
}

void KSLabelAtlas::setString(const char* text)
{
    const char* shown = text ? text : "";
    uint32_t length = static_cast<uint32_t>(std::strlen(shown));
    // The atlas only grows, and only when the text needs more quads than it holds; a shorter text
    // reuses the existing quads.
    if (length > m_pTextureAtlas->getTotalQuads() && !m_pTextureAtlas->resizeCapacity(length)) {
        // The atlas could not grow: show what fits.
        length = m_pTextureAtlas->getCapacity();
    }
    // The text must be stored before updateAtlasValues runs, because that method reads it.
    m_sString.assign(shown, length);
    updateAtlasValues();
    setContentSize(KSSize(static_cast<float>(length * m_uItemWidth), static_cast<float>(m_uItemHeight)));
    m_uQuadsToDraw = length;
}

void KSLabelAtlas::updateAtlasValues()
{
    const uint32_t length = static_cast<uint32_t>(m_sString.size());
    KSTexture2D* texture = m_pTextureAtlas->getTexture();
    const float textureWide = static_cast<float>(texture->getPixelsWide());
    const float textureHigh = static_cast<float>(texture->getPixelsHigh());
    float cellWidth = static_cast<float>(m_uItemWidth);
    float cellHeight = static_cast<float>(m_uItemHeight);
    // Cell sizes in the texture are scaled by the content scale factor unless that is ignored. The
    // vertex positions below stay in unscaled item sizes.
    if (!m_bIgnoreContentScaleFactor) {
        const float scale = KSDirector::sharedDirector()->getContentScaleFactor();
        cellWidth *= scale;
        cellHeight *= scale;
    }
    const uint32_t cells = m_uItemsPerRow * m_uItemsPerColumn;
    const ksColor4B color{m_tDisplayedColor.r, m_tDisplayedColor.g, m_tDisplayedColor.b, m_cDisplayedOpacity};

    for (uint32_t i = 0; i < length; ++i) {
        // The subtraction runs on unsigned 32-bit values, and the cast keeps only the low 8 bits.
        // Example: code 53 with start 48 gives index 5, while code 40 with start 48 wraps to 248,
        // which becomes a blank cell unless the picture holds more than 248 cells.
        const uint8_t index = static_cast<uint8_t>(static_cast<uint8_t>(m_sString[i]) - m_uMapStartChar);
        ksQuad quad{};
        if (index < cells) {
            // Cells run left to right, then top to bottom. Example: index 5 with 10 cells per row,
            // in a 160-pixel-wide picture of 16-pixel cells, gives left 0.5 and right 0.6 on row
            // 0.
            const float left = static_cast<float>(index % m_uItemsPerRow) * cellWidth / textureWide;
            const float right = left + cellWidth / textureWide;
            const float top = static_cast<float>(index / m_uItemsPerRow) * cellHeight / textureHigh;
            const float bottom = top + cellHeight / textureHigh;
            quad.tl.texCoords = ksTex2F{left, top};
            quad.tr.texCoords = ksTex2F{right, top};
            quad.bl.texCoords = ksTex2F{left, bottom};
            quad.br.texCoords = ksTex2F{right, bottom};

            // Character i spans x from i times the item width to the next multiple, and y from 0
            // up to the item height.
            const float x0 = static_cast<float>(i * m_uItemWidth);
            const float x1 = static_cast<float>(i * m_uItemWidth + m_uItemWidth);
            const float y1 = static_cast<float>(m_uItemHeight);
            quad.bl.vertices = ksVertex3F{x0, 0.0f, 0.0f};
            quad.br.vertices = ksVertex3F{x1, 0.0f, 0.0f};
            quad.tl.vertices = ksVertex3F{x0, y1, 0.0f};
            quad.tr.vertices = ksVertex3F{x1, y1, 0.0f};
            quad.tl.colors = quad.tr.colors = quad.bl.colors = quad.br.colors = color;
        }
        // A character outside the picture keeps an empty quad: a blank cell.
        m_pTextureAtlas->updateQuad(&quad, i);
    }
}

} // namespace kestrel
