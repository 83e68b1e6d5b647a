#pragma once

#include "battle/Tower.h"

// Kind 56: its beam charges by 0.1 s ticks into a ray.
class FlashLight : public Tower {
public:
    static FlashLight* create();

    // Charge ticks of the running beam; 0 after each full ray.
    int beamCount = 0;

protected:
    FlashLight() = default;
};
