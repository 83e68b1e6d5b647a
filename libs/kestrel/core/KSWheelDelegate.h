#pragma once

#include "base/KSPoint.h"

namespace kestrel {

// Receives the turns of a mouse wheel.
class KSWheelDelegate {
public:
    virtual ~KSWheelDelegate() = default;
    // location: the pointer in design points (origin bottom left). lines:
    // notches turned, positive away from the player (towards the top of a
    // page). True when the delegate took the turn.
    virtual bool wheelScrolled(const KSPoint& location, float lines) = 0;
};

} // namespace kestrel
