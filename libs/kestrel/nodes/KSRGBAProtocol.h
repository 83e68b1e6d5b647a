#pragma once

#include "base/ksTypes.h"

#include <cstdint>

namespace kestrel {

// Colour and opacity of a node. Actions and cascading code reach it with a
// dynamic cast and skip nodes that do not implement it.
class KSRGBAProtocol {
public:
    virtual void setColor(const ksColor3B& color) = 0;
    virtual const ksColor3B& getColor() = 0;
    virtual const ksColor3B& getDisplayedColor() = 0;
    virtual uint8_t getDisplayedOpacity() = 0;
    virtual uint8_t getOpacity() = 0;
    virtual void setOpacity(uint8_t opacity) = 0;
    virtual void setOpacityModifyRGB(bool value) = 0;
    virtual bool isOpacityModifyRGB() = 0;
    virtual bool isCascadeColorEnabled() = 0;
    virtual void setCascadeColorEnabled(bool enabled) = 0;
    virtual void updateDisplayedColor(const ksColor3B& parentColor) = 0;
    virtual bool isCascadeOpacityEnabled() = 0;
    virtual void setCascadeOpacityEnabled(bool enabled) = 0;
    virtual void updateDisplayedOpacity(uint8_t parentOpacity) = 0;

protected:
    ~KSRGBAProtocol() = default;
};

} // namespace kestrel
