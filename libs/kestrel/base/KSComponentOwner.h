#pragma once

namespace kestrel {

// What a component container needs from the node that owns it: switching the
// node's per-frame update on and off.
class KSComponentOwner {
public:
    virtual ~KSComponentOwner() = default;
    virtual void scheduleUpdate() = 0;
    virtual void unscheduleUpdate() = 0;
};

} // namespace kestrel
