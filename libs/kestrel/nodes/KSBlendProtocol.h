#pragma once

#include "base/ksTypes.h"

namespace kestrel {

// A node that draws with its own GL blend factors.
class KSBlendProtocol {
public:
    virtual void setBlendFunc(_ccBlendFunc blendFunc) = 0;
    virtual _ccBlendFunc getBlendFunc() = 0;

protected:
    ~KSBlendProtocol() = default;
};

} // namespace kestrel
