#pragma once

#include <cstdint>

namespace kestrel {

// An opaque colour, one byte per channel.
struct ksColor3B {
    uint8_t r;
    uint8_t g;
    uint8_t b;
};

inline constexpr ksColor3B ksWHITE{255, 255, 255};

inline bool operator==(const ksColor3B& left, const ksColor3B& right)
{
    return left.r == right.r && left.g == right.g && left.b == right.b;
}

// A colour with alpha, one byte per channel.
struct ksColor4B {
    uint8_t r;
    uint8_t g;
    uint8_t b;
    uint8_t a;
};

// A colour with alpha, one float per channel (0 to 1).
struct ksColor4F {
    float r;
    float g;
    float b;
    float a;
};

// Source and destination factors of GL blending (GL enums).
struct _ccBlendFunc {
    uint32_t src;
    uint32_t dst;
};

} // namespace kestrel
