#pragma once

#include "nodes/KSLayer.h"
#include "nodes/KSRGBAProtocol.h"

namespace kestrel {

// A layer with colour and opacity, cascading like KSNodeRGBA.
class KSLayerRGBA : public KSLayer, public KSRGBAProtocol {
public:
    KSLayerRGBA() = default;

    static KSLayerRGBA* create();
    bool init() override;

    uint8_t getOpacity() override { return m_cRealOpacity; }
    uint8_t getDisplayedOpacity() override { return m_cDisplayedOpacity; }
    void setOpacity(uint8_t opacity) override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    bool isCascadeOpacityEnabled() override { return m_bCascadeOpacityEnabled; }
    void setCascadeOpacityEnabled(bool enabled) override { m_bCascadeOpacityEnabled = enabled; }

    const ksColor3B& getColor() override { return m_tRealColor; }
    const ksColor3B& getDisplayedColor() override { return m_tDisplayedColor; }
    void setColor(const ksColor3B& color) override;
    void updateDisplayedColor(const ksColor3B& parentColor) override;
    bool isCascadeColorEnabled() override { return m_bCascadeColorEnabled; }
    void setCascadeColorEnabled(bool enabled) override { m_bCascadeColorEnabled = enabled; }

    void setOpacityModifyRGB(bool) override {}
    bool isOpacityModifyRGB() override { return false; }

protected:
    uint8_t m_cDisplayedOpacity = 255;
    uint8_t m_cRealOpacity = 255;
    ksColor3B m_tDisplayedColor = ksWHITE;
    ksColor3B m_tRealColor = ksWHITE;
    bool m_bCascadeOpacityEnabled = false;
    bool m_bCascadeColorEnabled = false;
};

} // namespace kestrel
