#pragma once

#include "nodes/KSScene.h"

namespace kestrel {

// A scene that animates the hand-over from the running scene to a new one;
// it sends the enter and exit notifications itself, so the director does not.
class KSTransitionScene : public KSScene {
public:
    KSTransitionScene();
    ~KSTransitionScene() override;
};

} // namespace kestrel
