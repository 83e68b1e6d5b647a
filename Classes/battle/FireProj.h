#pragma once

#include "battle/Projectile.h"

// Continuous fire: beams and strikes that deal damage by ticks.
class FireProj : public Projectile {
public:
    static constexpr float kTickInterval = 0.1f;

    virtual void damageTick(float dt);
    virtual void updateBeam();
    // Target released, free and hidden, ticks stopped.
    virtual void stopFire();

protected:
    FireProj() = default;
    // The beam from the tower to the target: rotation, length, turret.
    void aimBeamAt(kestrel::KSPoint point, float towerShare);
};
