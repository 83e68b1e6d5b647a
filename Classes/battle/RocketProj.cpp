/*
 * Builds the rocket's shot as an autoreleased FanProj, deleted when its init fails.
 */
#include "battle/RocketProj.h"

RocketProj* RocketProj::create()
{
    auto* shot = new RocketProj();
    if (!shot->init()) {
        delete shot;
        return nullptr;
    }
    shot->autorelease();
    return shot;
}
