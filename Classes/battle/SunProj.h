#pragma once

#include "battle/Projectile.h"

// An area blast around the tower: one round of damage, then the picture
// fades while the projectile is already free.
class SunProj : public Projectile {
public:
    static constexpr int kBlastTag = -2;

    static SunProj* create();

    void launch() override;
    void applyAreaDamage();

protected:
    SunProj() = default;
};
