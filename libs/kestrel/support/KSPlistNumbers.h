#pragma once

#include <string>

namespace kestrel {

// How property-list numbers become text, whichever encoding they came in.
class KSPlistNumbers {
public:
    static std::string integer(long long value);
    // The shortest text that reads back as the same number; false for
    // infinities and NaN.
    static bool real(double value, std::string& out);
};

} // namespace kestrel
