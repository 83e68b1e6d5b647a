/*
 * Holds a menu item's target, callback and enabled and selected flags; activate calls the callback
 * through the target, and rect gives the item's box in its parent's space.
 */
#include "nodes/KSMenuItem.h"

namespace kestrel {

bool KSMenuItem::initWithTarget(KSObject* target, SEL_MenuHandler selector)
{
    setAnchorPoint(KSPoint(0.5f, 0.5f));
    m_pListener = target;
    m_pfnSelector = selector;
    m_bEnabled = true;
    m_bSelected = false;
    return true;
}

void KSMenuItem::activate()
{
    if (m_bEnabled && m_pListener && m_pfnSelector)
        (m_pListener->*m_pfnSelector)(this);
}

void KSMenuItem::selected()
{
    m_bSelected = true;
}

void KSMenuItem::unselected()
{
    m_bSelected = false;
}

void KSMenuItem::registerScriptTapHandler(int handler)
{
    m_nScriptTapHandler = handler;
}

void KSMenuItem::unregisterScriptTapHandler()
{
    m_nScriptTapHandler = 0;
}

void KSMenuItem::setEnabled(bool enabled)
{
    m_bEnabled = enabled;
}

KSRect KSMenuItem::rect()
{
    // Position minus the anchor's share of the size: position (100, 50), size 80×20 and anchor
    // (0.5, 0.5) give the box 60, 40, 80, 20.
    return KSRect(m_obPosition.x - m_obContentSize.width * m_obAnchorPoint.x,
                  m_obPosition.y - m_obContentSize.height * m_obAnchorPoint.y, m_obContentSize.width,
                  m_obContentSize.height);
}

} // namespace kestrel
