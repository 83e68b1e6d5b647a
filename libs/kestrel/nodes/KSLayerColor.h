#pragma once

#include "nodes/KSBlendProtocol.h"
#include "nodes/KSLayerRGBA.h"

namespace kestrel {

// A layer drawn as a solid, optionally translucent rectangle of its size.
class KSLayerColor : public KSLayerRGBA, public KSBlendProtocol {
public:
    KSLayerColor();

    // Transparent black, window-sized.
    static KSLayerColor* create();
    static KSLayerColor* create(const ksColor4B& color, float width, float height);
    // Window-sized.
    static KSLayerColor* create(const ksColor4B& color);

    bool init() override;
    virtual bool initWithColor(const ksColor4B& color, float width, float height);
    virtual bool initWithColor(const ksColor4B& color);

    _ccBlendFunc getBlendFunc() override { return m_tBlendFunc; }
    void setBlendFunc(_ccBlendFunc blendFunc) override { m_tBlendFunc = blendFunc; }
    // Vertex colours from the displayed colour and opacity. A change that
    // cascades from a parent does not call it.
    virtual void updateColor();

    void setContentSize(const KSSize& size) override;
    void draw() override;
    void setOpacity(uint8_t opacity) override;
    void setColor(const ksColor3B& color) override;

protected:
    // Corners (0, 0), (w, 0), (0, h), (w, h) as x, y pairs.
    float m_pSquareVertices[8] = {};
    ksColor4F m_pSquareColors[4] = {};
    _ccBlendFunc m_tBlendFunc;
};

} // namespace kestrel
