#pragma once

namespace kestrel {

class KSActionInterval;

// A transition that eases the moves of its scenes.
class KSTransitionEaseScene {
public:
    virtual KSActionInterval* easeActionWithAction(KSActionInterval* action) = 0;

protected:
    ~KSTransitionEaseScene() = default;
};

} // namespace kestrel
