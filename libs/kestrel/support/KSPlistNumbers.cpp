/*
 * Formats property-list integers in decimal and reals with the fewest significant digits that read
 * back as the same double.
 */
#include "support/KSPlistNumbers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace kestrel {

std::string KSPlistNumbers::integer(long long value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%lld", value);
    return buffer;
}

bool KSPlistNumbers::real(double value, std::string& out)
{
    if (!std::isfinite(value))
        return false;
    char buffer[40];
    // For 100, "%.1g" gives "1e+02", which reads back as 100 and is kept; 17 digits always
    // round-trip a finite double.
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*g", precision, value);
        if (std::strtod(buffer, nullptr) == value)
            break;
    }
    out = buffer;
    return true;
}

} // namespace kestrel
