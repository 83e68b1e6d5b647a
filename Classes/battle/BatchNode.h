#pragma once

#include "sprites/KSSpriteBatchNode.h"

// A sprite batch drawing the parts of one tower kind.
class BatchNode : public kestrel::KSSpriteBatchNode {
public:
    // Autoreleased.
    static BatchNode* createWithTexture(kestrel::KSTexture2D* texture, uint32_t capacity);

    // The tower kind whose texture it draws.
    int kind = 0;

protected:
    BatchNode() = default;
};
