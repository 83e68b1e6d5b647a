/*
 * A small colour type with components in 0..1. hex splits 0xRRGGBB into bytes over 255; darker
 * scales each component; lighter moves each toward 1, so lighter(0.25) of 0.4 gives 0.55; mix
 * interpolates; grey uses weighted luminance.
 */
#pragma once

#include <cstdint>

// A colour with components in 0..1.
struct Rgb {
    double r = 0, g = 0, b = 0;

    static Rgb hex(uint32_t value)
    {
        return {((value >> 16) & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0, (value & 0xFF) / 255.0};
    }
    Rgb darker(double factor) const { return {r * factor, g * factor, b * factor}; }
    Rgb lighter(double amount) const
    {
        return {r + (1 - r) * amount, g + (1 - g) * amount, b + (1 - b) * amount};
    }
    Rgb mix(const Rgb& other, double t) const
    {
        return {r + (other.r - r) * t, g + (other.g - g) * t, b + (other.b - b) * t};
    }
    Rgb grey() const
    {
        double l = 0.3 * r + 0.59 * g + 0.11 * b;
        return {l, l, l};
    }
};
