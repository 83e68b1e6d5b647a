#include "weibo/TextNumber.h"

#include <climits>
#include <cstdlib>

// Parses into a wider type so values beyond int clamp instead of wrapping: "3000000000" gives
// INT_MAX.
int textToInt(const std::string& text)
{
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}
