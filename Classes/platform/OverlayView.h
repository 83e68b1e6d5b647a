#pragma once

#include <functional>
#include <string>
#include <vector>

// A platform view shown over the game: a progress note, a one-button alert,
// or the window of a stand-in service (store sheet, ad, offer wall, Game
// Center screen). The texts are shown as they stand.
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
};
