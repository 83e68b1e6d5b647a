/*
 * Inline float helpers for squaring values and converting degrees to radians.
 */
#pragma once

namespace kestrel {

inline float mxSQR(float value)
{
    return value * value;
}

inline float mxDegreesToRadians(float degrees)
{
    return degrees * 0.017453f;
}

} // namespace kestrel
