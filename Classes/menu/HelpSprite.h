#pragma once

#include "sprites/KSSprite.h"

// A tower icon of the help screen's grid.
class HelpSprite : public kestrel::KSSprite {
public:
    // Null when the frame is missing.
    static HelpSprite* createWithSpriteFrameName(const char* frame);

    bool locked = false;
    bool selected = false;
};
