#pragma once

#include "battle/Tower.h"

// Kinds 57, 60 and 62: a fan of straight arrows per shot.
class Arrow : public Tower {
public:
    static Arrow* create();

    void shoot() override;
    // Lane of the arrow j (counted down from count - 1) of a fan of count.
    static int spreadIndex(int kind, int count, int j);

protected:
    Arrow() = default;
};
