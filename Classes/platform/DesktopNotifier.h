#pragma once

#include <string>

// Shows a reminder on the desktop while the game is not in front. The text
// is shown as it stands.
class DesktopNotifier {
public:
    virtual ~DesktopNotifier() = default;
    // False when nothing could be shown.
    virtual bool show(const std::string& title, const std::string& body) = 0;
};
