#pragma once

#include "nodes/KSTransitionSlideInL.h"

namespace kestrel {

// The incoming scene slides down from the top; the outgoing one is drawn over it.
class KSTransitionSlideInT : public KSTransitionSlideInL {
public:
    static KSTransitionSlideInT* create(float duration, KSScene* scene);

    void sceneOrder() override;
    void initScenes() override;
    KSActionInterval* action() override;
};

} // namespace kestrel
