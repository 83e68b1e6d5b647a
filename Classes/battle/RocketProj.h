#pragma once

#include "battle/FanProj.h"

// The rocket's piercing shot.
class RocketProj : public FanProj {
public:
    static RocketProj* create();

protected:
    RocketProj() = default;
};
