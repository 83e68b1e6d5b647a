#pragma once

namespace kestrel {

// What drives the director's main loop: told the seconds between frames
// whenever the director (re)starts its animation.
class KSFrameDriver {
public:
    virtual ~KSFrameDriver() = default;
    virtual void setAnimationInterval(double seconds) = 0;
};

} // namespace kestrel
