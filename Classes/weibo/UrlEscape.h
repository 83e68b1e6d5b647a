#pragma once

#include <string>

// Percent-encoding of values placed in addresses and form bodies.
class UrlEscape {
public:
    // Every byte but A-Z, a-z, 0-9 and "-_.~" as %XX (upper-case hex).
    static std::string encode(const std::string& value);
};
