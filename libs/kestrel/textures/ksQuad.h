#pragma once

#include "base/ksTypes.h"
#include "platform/KSGL.h"

#include <cstdint>

namespace kestrel {

struct ksVertex3F {
    float x;
    float y;
    float z;
};

struct ksTex2F {
    float u;
    float v;
};

// One interleaved vertex of a textured quad: 24 bytes, passed to GL as is.
struct ksQuadVertex {
    ksVertex3F vertices;
    ksColor4B colors;
    ksTex2F texCoords;
};

// Corners top-left, bottom-left, top-right, bottom-right.
struct ksQuad {
    ksQuadVertex tl;
    ksQuadVertex bl;
    ksQuadVertex tr;
    ksQuadVertex br;
};

static_assert(sizeof(ksQuadVertex) == 24, "vertex layout is fixed");
static_assert(sizeof(ksQuad) == 96, "quad layout is fixed");

// Premultiplied textures and the default.
constexpr _ccBlendFunc kKSBlendFuncPremultiplied{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
// Textures with straight alpha.
constexpr _ccBlendFunc kKSBlendFuncStraight{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};

} // namespace kestrel
