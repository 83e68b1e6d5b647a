#pragma once

#include "nodes/KSNode.h"

namespace kestrel {

// The root node of one screen; the director runs exactly one at a time.
class KSScene : public KSNode {
public:
    KSScene();
    ~KSScene() override;

    static KSScene* create();
    // Takes the director's window size as content size.
    bool init() override;
};

} // namespace kestrel
