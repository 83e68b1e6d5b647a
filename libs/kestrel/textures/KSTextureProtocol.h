#pragma once

#include "textures/ksQuad.h"

namespace kestrel {

class KSTexture2D;

// Nodes whose blending can be set.
class KSBlendProtocol {
public:
    virtual void setBlendFunc(_ccBlendFunc blendFunc) = 0;
    virtual _ccBlendFunc getBlendFunc() = 0;

protected:
    ~KSBlendProtocol() = default;
};

// Nodes drawn with one texture.
class KSTextureProtocol : public KSBlendProtocol {
public:
    virtual KSTexture2D* getTexture() = 0;
    virtual void setTexture(KSTexture2D* texture) = 0;

protected:
    ~KSTextureProtocol() = default;
};

} // namespace kestrel
