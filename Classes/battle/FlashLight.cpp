#include "battle/FlashLight.h"

// Builds and autoreleases the beam tower, returning null when init fails.
FlashLight* FlashLight::create()
{
    auto* tower = new FlashLight();
    if (!tower->init()) {
        delete tower;
        return nullptr;
    }
    tower->autorelease();
    return tower;
}
