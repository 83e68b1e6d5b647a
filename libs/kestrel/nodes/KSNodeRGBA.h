#pragma once

#include "nodes/KSNode.h"
#include "nodes/KSRGBACascade.h"

namespace kestrel {

// A node with colour and opacity that can cascade to its children.
class KSNodeRGBA : public KSRGBACascade<KSNode> {
public:
    KSNodeRGBA() = default;

    static KSNodeRGBA* create();
    bool init() override;
};

} // namespace kestrel
