#pragma once

#include "platform/OverlayElement.h"

#include <functional>
#include <string>
#include <vector>

// Sides a full-screen view slides from or towards.
enum class OverlaySide { kNone, kLeft, kRight, kTop, kBottom };
// Pace of a slide: slow at both ends, or slow at the start only.
enum class OverlayEasing { kEaseInOut, kEaseIn };
// Seconds of a slide unless a view asks for another length.
inline constexpr float kOverlaySlideSeconds = 0.25f;

// A box of a full-screen view, in its layout points (origin top left).
struct OverlayBox {
    float x = 0, y = 0, width = 0, height = 0;
};

// A platform view shown over the game: a progress note, a one-button alert,
// or the window of a stand-in service (store sheet, ad, offer wall, Game
// Center screen). The texts are shown as they stand. A view with elements is
// a full screen drawn from them (the texts and captions then only name it).
struct OverlayView {
    // What the view is ("progress", "alert", "store", "ad", …): kept in the
    // host's record for tests and logs.
    std::string kind;
    std::string title;
    std::string message;
    // Full path of a picture shown above the title; "" for none. Read
    // afresh each time the view is shown.
    std::string picture;
    // Empty: a view without buttons (closed by its owner).
    std::vector<std::string> buttons;
    // Called with the pressed button's index, after the view has closed.
    std::function<void(int button)> onButton;
    // The button the back key presses while this view is on top; -1: the
    // key is taken and the view stays (a progress note, a form).
    int backButton = -1;

    // Full-screen form: the elements in order (later ones on top), laid out
    // on a screen of layoutWidth x layoutHeight points that is fitted to the
    // window, whose rest shows the backdrop colour.
    std::vector<OverlayElement> elements;
    float layoutWidth = 0;
    float layoutHeight = 0;
    unsigned char backdrop[3] = {255, 255, 255};
    // Pushed in from this side when shown, at this pace, in this time.
    OverlaySide pushFrom = OverlaySide::kNone;
    OverlayEasing pushEasing = OverlayEasing::kEaseInOut;
    float pushSeconds = kOverlaySlideSeconds;
    // A pressed button leaves the view up (the owner closes it).
    bool staysOnPress = false;
    // A part of the full screen whose content scrolls: a drag that starts in
    // it (and then presses no button), or the wheel over it, calls onScroll
    // with how far the content is to move towards its end, in layout points;
    // a notch of the wheel is wheelStep points. Width 0: nothing scrolls.
    OverlayBox scrollBox;
    float wheelStep = 0;
    std::function<void(float points)> onScroll;
};
