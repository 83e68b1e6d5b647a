#include "nodes/KSLayerRGBA.h"

#include "base/KSArray.h"

namespace kestrel {
namespace {

uint8_t scaleChannel(uint8_t parent, uint8_t own)
{
    return static_cast<uint8_t>(static_cast<int>(parent * own / 255.0));
}

KSRGBAProtocol* rgbaOf(KSObject* object)
{
    return dynamic_cast<KSRGBAProtocol*>(object);
}

} // namespace

KSLayerRGBA* KSLayerRGBA::create()
{
    KSLayerRGBA* layer = new KSLayerRGBA();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool KSLayerRGBA::init()
{
    if (!KSLayer::init())
        return false;
    m_cDisplayedOpacity = m_cRealOpacity = 255;
    m_tDisplayedColor = m_tRealColor = ksWHITE;
    m_bCascadeOpacityEnabled = m_bCascadeColorEnabled = false;
    return true;
}

void KSLayerRGBA::setOpacity(uint8_t opacity)
{
    m_cDisplayedOpacity = m_cRealOpacity = opacity;
    if (m_bCascadeOpacityEnabled) {
        uint8_t parentOpacity = 255;
        KSRGBAProtocol* parent = rgbaOf(m_pParent);
        if (parent && parent->isCascadeOpacityEnabled())
            parentOpacity = parent->getDisplayedOpacity();
        updateDisplayedOpacity(parentOpacity);
    }
}

void KSLayerRGBA::updateDisplayedOpacity(uint8_t parentOpacity)
{
    m_cDisplayedOpacity = scaleChannel(parentOpacity, m_cRealOpacity);
    if (m_bCascadeOpacityEnabled && m_pChildren) {
        for (uint32_t i = 0; i < m_pChildren->count(); ++i) {
            if (KSRGBAProtocol* child = rgbaOf(m_pChildren->objectAtIndex(i)))
                child->updateDisplayedOpacity(m_cDisplayedOpacity);
        }
    }
}

void KSLayerRGBA::setColor(const ksColor3B& color)
{
    m_tDisplayedColor = m_tRealColor = color;
    if (m_bCascadeColorEnabled) {
        ksColor3B parentColor = ksWHITE;
        KSRGBAProtocol* parent = rgbaOf(m_pParent);
        if (parent && parent->isCascadeColorEnabled())
            parentColor = parent->getDisplayedColor();
        updateDisplayedColor(parentColor);
    }
}

void KSLayerRGBA::updateDisplayedColor(const ksColor3B& parentColor)
{
    m_tDisplayedColor.r = scaleChannel(parentColor.r, m_tRealColor.r);
    m_tDisplayedColor.g = scaleChannel(parentColor.g, m_tRealColor.g);
    m_tDisplayedColor.b = scaleChannel(parentColor.b, m_tRealColor.b);
    if (m_bCascadeColorEnabled && m_pChildren) {
        for (uint32_t i = 0; i < m_pChildren->count(); ++i) {
            if (KSRGBAProtocol* child = rgbaOf(m_pChildren->objectAtIndex(i)))
                child->updateDisplayedColor(m_tDisplayedColor);
        }
    }
}

} // namespace kestrel
