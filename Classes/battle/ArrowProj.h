#pragma once

#include "battle/Projectile.h"

// A straight arrow of a fan: stops at the first monster it touches, else at
// obstacles or the boss on its line, else at the screen's edge.
class ArrowProj : public Projectile {
public:
    static ArrowProj* create();

    void launchWithSpread(int spreadIndex);
    void flightTick(float dt);

    kestrel::KSPoint destination;
    int spread = 0;

protected:
    ArrowProj() = default;
    bool strikes(Goods* victim, kestrel::KSPoint tip) const;
    // Whether any obstacle with hit points is struck, before a snapshot is made.
    bool strikesAnObstacle(kestrel::KSPoint tip) const;
    void endFlight();
};
