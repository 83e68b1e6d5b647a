/*
 * Keeps two values per channel: the real one a caller set and the displayed one actually drawn. A
 * setter stores both, then, if cascading is on, takes the parent's displayed value and calls the
 * matching update method. That method scales the real value by the parent's value and passes the
 * result down to each child that implements the RGBA protocol. Children whose own cascade flag is
 * off still take the scaled value but stop the walk there.
 */
#pragma once

#include "base/KSArray.h"
#include "nodes/KSRGBAProtocol.h"

#include <cstdint>

namespace kestrel {

// Colour and opacity for a node class Base, cascading to its children: what is
// drawn (displayed) is what was set, scaled by the parent's displayed value
// when cascading is on. KSNodeRGBA and KSLayerRGBA are built on it.
template <class Base>
class KSRGBACascade : public Base, public KSRGBAProtocol {
public:
    uint8_t getOpacity() override { return m_cRealOpacity; }
    uint8_t getDisplayedOpacity() override { return m_cDisplayedOpacity; }
    bool isCascadeOpacityEnabled() override { return m_bCascadeOpacityEnabled; }
    void setCascadeOpacityEnabled(bool enabled) override { m_bCascadeOpacityEnabled = enabled; }

    const ksColor3B& getColor() override { return m_tRealColor; }
    const ksColor3B& getDisplayedColor() override { return m_tDisplayedColor; }
    bool isCascadeColorEnabled() override { return m_bCascadeColorEnabled; }
    void setCascadeColorEnabled(bool enabled) override { m_bCascadeColorEnabled = enabled; }

    // Sprites and atlas nodes give these a meaning.
    void setOpacityModifyRGB(bool) override {}
    bool isOpacityModifyRGB() override { return false; }

    // Example: own 128 under a cascading parent showing 128 gives a displayed 64, which the
    // children then receive.
    void setOpacity(uint8_t opacity) override
    {
        m_cDisplayedOpacity = m_cRealOpacity = opacity;
        if (m_bCascadeOpacityEnabled) {
            uint8_t parentOpacity = 255;
            // With no parent, a parent that does not implement the protocol, or one that is not
            // cascading, the neutral 255 is used and the displayed value stays equal to the real
            // one.
            KSRGBAProtocol* parent = rgbaOf(this->m_pParent);
            if (parent && parent->isCascadeOpacityEnabled())
                parentOpacity = parent->getDisplayedOpacity();
            updateDisplayedOpacity(parentOpacity);
        }
    }

    // A parent calls this with its displayed value even when this node's cascade flag is off; the
    // flag only decides whether the walk goes on to the grandchildren.
    void updateDisplayedOpacity(uint8_t parentOpacity) override
    {
        m_cDisplayedOpacity = scaleChannel(parentOpacity, m_cRealOpacity);
        if (m_bCascadeOpacityEnabled)
            forEachRGBAChild([this](KSRGBAProtocol* child) { child->updateDisplayedOpacity(m_cDisplayedOpacity); });
    }

    // Same flow as setOpacity, with white as the neutral parent colour, applied to each channel
    // separately.
    void setColor(const ksColor3B& color) override
    {
        m_tDisplayedColor = m_tRealColor = color;
        if (m_bCascadeColorEnabled) {
            ksColor3B parentColor = ksWHITE;
            KSRGBAProtocol* parent = rgbaOf(this->m_pParent);
            if (parent && parent->isCascadeColorEnabled())
                parentColor = parent->getDisplayedColor();
            updateDisplayedColor(parentColor);
        }
    }

    void updateDisplayedColor(const ksColor3B& parentColor) override
    {
        m_tDisplayedColor.r = scaleChannel(parentColor.r, m_tRealColor.r);
        m_tDisplayedColor.g = scaleChannel(parentColor.g, m_tRealColor.g);
        m_tDisplayedColor.b = scaleChannel(parentColor.b, m_tRealColor.b);
        if (m_bCascadeColorEnabled)
            forEachRGBAChild([this](KSRGBAProtocol* child) { child->updateDisplayedColor(m_tDisplayedColor); });
    }

protected:
    // White, fully opaque, cascading off: the state every init starts from.
    void resetColorAndOpacity()
    {
        m_cDisplayedOpacity = m_cRealOpacity = 255;
        m_tDisplayedColor = m_tRealColor = ksWHITE;
        m_bCascadeOpacityEnabled = m_bCascadeColorEnabled = false;
    }

    uint8_t m_cDisplayedOpacity = 255;
    uint8_t m_cRealOpacity = 255;
    ksColor3B m_tDisplayedColor = ksWHITE;
    ksColor3B m_tRealColor = ksWHITE;
    bool m_bCascadeColorEnabled = false;
    bool m_bCascadeOpacityEnabled = false;

private:
    // The product is at most 255 × 255 = 65025, so the quotient stays within 0..255. It is
    // truncated, not rounded: 128 × 128 / 255 = 64.25 gives 64. A parent of 255 leaves own
    // unchanged.
    static uint8_t scaleChannel(uint8_t parent, uint8_t own)
    {
        return static_cast<uint8_t>(static_cast<int>(parent * own / 255.0));
    }

    // A null object gives null, so callers can pass a missing parent directly.
    static KSRGBAProtocol* rgbaOf(KSObject* object) { return dynamic_cast<KSRGBAProtocol*>(object); }

    template <class F>
    void forEachRGBAChild(F f)
    {
        KSArray* children = this->m_pChildren;
        // A null child list means no children, and the loop does nothing. The count is reread on
        // every step.
        for (uint32_t i = 0; children && i < children->count(); ++i) {
            if (KSRGBAProtocol* child = rgbaOf(children->objectAtIndex(i)))
                f(child);
        }
    }
};

} // namespace kestrel
