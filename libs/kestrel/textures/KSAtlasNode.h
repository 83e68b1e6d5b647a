/*
 * Declares a node that keeps an atlas of quads over one texture, a cell size, the grid of cells
 * that fits the texture and a count of quads to draw. It is built through create or
 * initWithTexture, which fill the grid, blend state and shader; updateAtlasValues is an empty hook
 * for subclasses to refill the quads. Colour state is split between the colour as set and the
 * colour shown.
 */
#pragma once

#include "nodes/KSNodeRGBA.h"
#include "textures/KSTextureProtocol.h"
#include "textures/ksQuad.h"

#include <cstdint>

namespace kestrel {

class KSTextureAtlas;

// A node drawing fixed-size cells of one texture through its own texture
// atlas, tinted by a colour uniform. Subclasses fill the quads.
class KSAtlasNode : public KSNodeRGBA, public KSTextureProtocol {
public:
    KSAtlasNode() = default;
    ~KSAtlasNode() override;

    static KSAtlasNode* create(KSTexture2D* texture, uint32_t itemWidth, uint32_t itemHeight,
                               uint32_t itemsToRender);
    // False without a texture, for a cell of width or height 0, or for a
    // texture smaller than one cell.
    virtual bool initWithTexture(KSTexture2D* texture, uint32_t itemWidth, uint32_t itemHeight,
                                 uint32_t itemsToRender);
    // Only the grid computed during initWithTexture reads this, so it must be set before that call
    // to have any effect.
    void setIgnoreContentScaleFactor(bool ignore) { m_bIgnoreContentScaleFactor = ignore; }

    void draw() override;

    virtual KSTextureAtlas* getTextureAtlas() { return m_pTextureAtlas; }
    virtual void setTextureAtlas(KSTextureAtlas* atlas);
    _ccBlendFunc getBlendFunc() override { return m_tBlendFunc; }
    void setBlendFunc(_ccBlendFunc blendFunc) override { m_tBlendFunc = blendFunc; }
    virtual uint32_t getQuadsToDraw() { return m_uQuadsToDraw; }
    virtual void setQuadsToDraw(uint32_t quads) { m_uQuadsToDraw = quads; }
    virtual void updateAtlasValues() {}
    KSTexture2D* getTexture() override;
    void setTexture(KSTexture2D* texture) override;

    void setOpacity(uint8_t opacity) override;
    const ksColor3B& getColor() override;
    void setColor(const ksColor3B& color) override;
    void setOpacityModifyRGB(bool value) override;
    bool isOpacityModifyRGB() override { return m_bIsOpacityModifyRGB; }

    uint32_t getItemsPerRow() const { return m_uItemsPerRow; }
    uint32_t getItemsPerColumn() const { return m_uItemsPerColumn; }

protected:
    void calculateMaxItems();
    void updateBlendFunc();
    void updateOpacityModifyRGB();

    uint32_t m_uItemsPerRow = 0;
    uint32_t m_uItemsPerColumn = 0;
    uint32_t m_uItemWidth = 0;
    uint32_t m_uItemHeight = 0;
    // Colour as passed to setColor, before any opacity scaling.
    ksColor3B m_tColorUnmodified = ksWHITE;
    KSTextureAtlas* m_pTextureAtlas = nullptr;
    bool m_bIsOpacityModifyRGB = false;
    _ccBlendFunc m_tBlendFunc = kKSBlendFuncPremultiplied;
    // Number of quads drawn from index 0 on each draw; initialised to itemsToRender.
    uint32_t m_uQuadsToDraw = 0;
    // Location of "u_color" in the shader, -1 when absent, which makes the program's setters skip
    // the upload.
    GLint m_nUniformColor = -1;
    bool m_bIgnoreContentScaleFactor = false;
};

} // namespace kestrel
