#include "battle/BatchNode.h"

BatchNode* BatchNode::createWithTexture(kestrel::KSTexture2D* texture, uint32_t capacity)
{
    auto* batch = new BatchNode();
    // A batch that cannot take the texture still stands as an empty node.
    batch->initWithTexture(texture, capacity);
    batch->autorelease();
    return batch;
}
