#pragma once

#include "battle/FireProj.h"

// One strike along the line towards the target, then a fade.
class PlaneProj : public FireProj {
public:
    static PlaneProj* create();

    void launch() override;
    void damageTick(float dt) override;
    void stopFire() override;

    kestrel::KSPoint farPoint;

protected:
    PlaneProj() = default;
    void strikeOnce();
};
