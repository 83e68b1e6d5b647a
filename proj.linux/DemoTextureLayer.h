#pragma once

#include "nodes/KSNode.h"

namespace kestrel {
class KSAtlasNode;
class KSTexture2D;
}

// Demo drawing: a row of textured tiles from a generated picture and a line
// of Chinese text with stroke and shadow, each drawn through an atlas node.
class DemoTextureLayer : public kestrel::KSNode {
public:
    static DemoTextureLayer* create(float width, float height);
    bool initWithSize(float width, float height);

private:
    static kestrel::KSTexture2D* makeTileTexture();
    static kestrel::KSAtlasNode* makeTextNode(const char* text);
    static kestrel::KSAtlasNode* makeTileRow(float width);
};
