#pragma once

#include "battle/Tower.h"

// Kind 53: above level 1 up to `level` beams on distinct monsters.
class Ball : public Tower {
public:
    static Ball* create();

    void findTarget() override;
    void shoot() override;

    int beamCount = 0;

protected:
    Ball() = default;
};
