#pragma once

#include "sprites/KSSprite.h"

// A pooled effect sprite of the effect layer: free again once its last
// action has run.
class AnimeSprite : public kestrel::KSSprite {
public:
    // Null when the frame is missing.
    static AnimeSprite* createWithFrameName(const char* frameName, int kind);

    // The last step of every effect.
    void onAnimationEnd();
    // Out of sight at once, free for the next effect.
    void recycle();

    bool isFree = false;
    int effectKind = 1;

protected:
    AnimeSprite() = default;
};
