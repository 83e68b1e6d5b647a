#pragma once

#include "actions/KSCallFunc.h"

namespace kestrel {
class KSSprite;
}

// The five star slots on a star-loss picture, the stars still held and the
// lost one, which waits 1 s, then flies to the middle of the design area
// while flipping and calls back.
class StarLossStars {
public:
    static constexpr int kSlots = 5;
    static constexpr float kFirstSlotX = 387.0f;
    static constexpr float kSlotStep = 81.0f;
    static constexpr float kSlotY = 380.0f;

    // Fades and scales the picture in and lays the stars on it. False (and
    // nothing called back) when the star picture is missing.
    static bool show(kestrel::KSSprite* picture, kestrel::KSObject* target, kestrel::SEL_CallFunc done);
};
