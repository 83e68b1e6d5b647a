#pragma once

#include "weibo/ShareArt.h"
#include "weibo/ShareScreenSize.h"

#include "platform/OverlayView.h"

#include <string>

// Draws the compose screen for a screen size: the repeated pattern, the title
// bar with the game's logo, the player's name and the close button, the
// framed screenshot and the status text, then the row of controls under a
// line (@, follow, keyboard, the counter and send), each pair parted by a
// dot. The enlarged screenshot (tag 111) covers everything.
class ComposeLayout {
public:
    static constexpr int kEnlargedTag = 111;
    // Button indexes of the screen.
    enum Button { kAt, kFollow, kKeyboard, kSend, kClose, kPicture, kShrink, kText, kButtonCount };

    struct State {
        std::string picture;
        std::string text;
        std::string counter;
        bool counterRed = false;
        std::string currentUser;
        std::string nick;
        bool follow = true;
        bool enlarged = false;
    };

    // Adds the screen's elements and its size to the view.
    static void draw(const State& state, ShareScreenSize screen, OverlayView& view);

    // Colours of the texts.
    static constexpr unsigned char kCounterColour[3] = {136, 106, 78};
    static constexpr unsigned char kCounterRedColour[3] = {255, 0, 0};
    static constexpr unsigned char kTextColour[3] = {100, 77, 39};

private:
    static void drawEnlarged(const State& state, ShareScreenSize screen, OverlayView& view);
};
