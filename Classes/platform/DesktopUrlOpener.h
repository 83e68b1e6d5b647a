#pragma once

#include <string>

// Opens web addresses in the desktop's browser: "xdg-open" started directly
// with the address as its one argument (no shell ever reads it).
class DesktopUrlOpener {
public:
    // False when the address is not http/https or the program could not start.
    static bool open(const std::string& url);
};
