#pragma once

#include "nodes/KSTransitionEaseScene.h"
#include "nodes/KSTransitionScene.h"

namespace kestrel {

class KSActionInterval;

// The incoming scene slides in from the left while the outgoing one moves
// out with it; both moves are eased out. Subclasses choose the direction.
class KSTransitionSlideInL : public KSTransitionScene, public KSTransitionEaseScene {
public:
    // Places the incoming scene at its start.
    virtual void initScenes();
    // The move both scenes make over the duration.
    virtual KSActionInterval* action();
    // Ease-out at rate 2.
    KSActionInterval* easeActionWithAction(KSActionInterval* action) override;

    void onEnter() override;
    void sceneOrder() override;

protected:
    // Both scenes travel half a point less than the window.
    static constexpr float kSlideShortfall = 0.5f;
};

} // namespace kestrel
