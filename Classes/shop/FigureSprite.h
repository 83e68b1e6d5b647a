#pragma once

#include "sprites/KSSprite.h"

// The button of one Parvel figure in the shop, with its state.
class FigureSprite : public kestrel::KSSprite {
public:
    enum State { kLocked = 0, kForSale = 1, kOwned = 2, kInUse = 3 };
    // The price picture of a figure for sale.
    static constexpr int kPriceTag = 1;

    // Autoreleased; null when the frame is missing.
    static FigureSprite* createWithFrameName(const char* frame, int state);
    bool initWithSpriteFrame(kestrel::KSSpriteFrame* frame) override;

    // Shows the frame (when it exists) and takes the state.
    void show(const char* frame, int state);

    int state = kLocked;

private:
    FigureSprite() = default;
};
