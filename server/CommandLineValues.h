#pragma once

#include <string>

// Checks of command-line values shared by the server executables.
class CommandLineValues {
public:
    // A whole decimal number within [low, high].
    static bool number(const std::string& text, int low, int high, int& value);
    // "HOST:PORT", with "[v6]:PORT" for IPv6 addresses.
    static bool listenAddress(const std::string& text, std::string& host, int& port);
};
