#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace kestrel {

// Number reading for map attributes: the leading number of a text, 0 when
// there is none, and conversions that never overflow on hostile values.

// Leading decimal integer as atoi reads it, clamped to the int range.
inline int32_t ksTMXInt(const char* text)
{
    if (!text)
        return 0;
    const long long value = std::strtoll(text, nullptr, 10);
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

// Leading floating-point number as atof reads it.
inline float ksTMXFloat(const char* text)
{
    return text ? static_cast<float>(std::atof(text)) : 0.0f;
}

// Integer part of a value, clamped to the int range; NaN gives 0.
inline int64_t ksTMXTruncate(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(INT32_MAX))
        return INT32_MAX;
    if (value <= static_cast<double>(INT32_MIN))
        return INT32_MIN;
    return static_cast<int64_t>(value);
}

// A 64-bit intermediate clamped back into the int range.
inline int32_t ksTMXClampInt(int64_t value)
{
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

} // namespace kestrel
