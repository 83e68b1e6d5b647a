#pragma once

#include "nodes/KSTransitionSlideInL.h"

namespace kestrel {

// The incoming scene slides up from the bottom, drawn over the outgoing one.
class KSTransitionSlideInB : public KSTransitionSlideInL {
public:
    static KSTransitionSlideInB* create(float duration, KSScene* scene);

    void sceneOrder() override;
    void initScenes() override;
    KSActionInterval* action() override;
};

} // namespace kestrel
