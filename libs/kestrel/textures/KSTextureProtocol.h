#pragma once

#include "nodes/KSBlendProtocol.h"

namespace kestrel {

class KSTexture2D;

// Nodes drawn with one texture.
class KSTextureProtocol : public KSBlendProtocol {
public:
    virtual KSTexture2D* getTexture() = 0;
    virtual void setTexture(KSTexture2D* texture) = 0;

protected:
    ~KSTextureProtocol() = default;
};

} // namespace kestrel
