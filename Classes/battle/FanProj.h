#pragma once

#include "battle/Projectile.h"

// A piercing straight shot: damages everything on its way once, one target
// of each category per tick, until it reaches the obstacle it was aimed at
// or leaves the screen.
class FanProj : public Projectile {
public:
    static constexpr float kPierceInterval = 0.1f;

    static FanProj* create();
    ~FanProj() override;

    void launch() override;
    void pierceTick(float dt);

    kestrel::KSArray* hitList = nullptr;

protected:
    FanProj() = default;
    // True when a candidate of the snapshot was hit.
    bool pierceFirst(kestrel::KSArray* candidates, const kestrel::KSRect& body, int value, float factor);
    // Hurts the victim when the body meets it and it was not pierced before.
    bool pierce(Goods* victim, const kestrel::KSRect& body, int value, float factor);
    void endFlight();
};
