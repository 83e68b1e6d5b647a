#pragma once

#include "nodes/KSNodeRGBA.h"

namespace kestrel {

// A member function of the target that a menu item calls with itself as sender.
typedef void (KSObject::*SEL_MenuHandler)(KSObject*);

#ifndef menu_selector
#define menu_selector(_SELECTOR) static_cast<::kestrel::SEL_MenuHandler>(&_SELECTOR)
#endif

// Something a menu can select and activate. The target is not retained.
class KSMenuItem : public KSNodeRGBA {
public:
    KSMenuItem() = default;

    // Enabled, not selected, anchored at the centre.
    virtual bool initWithTarget(KSObject* target, SEL_MenuHandler selector);

    // Calls the target when the item is enabled and a target and callback are set.
    virtual void activate();
    virtual void selected();
    virtual void unselected();
    // Ids of a scripting layer this build has none of.
    virtual void registerScriptTapHandler(int handler);
    virtual void unregisterScriptTapHandler();
    virtual bool isEnabled() { return m_bEnabled; }
    virtual void setEnabled(bool enabled);
    virtual bool isSelected() { return m_bSelected; }

    void setOpacityModifyRGB(bool) override {}
    bool isOpacityModifyRGB() override { return false; }

    // The item's box in its parent's space, from position, anchor and size.
    KSRect rect();

protected:
    bool m_bSelected = false;
    bool m_bEnabled = false;
    KSObject* m_pListener = nullptr;
    SEL_MenuHandler m_pfnSelector = nullptr;
    int m_nScriptTapHandler = 0;
};

} // namespace kestrel
