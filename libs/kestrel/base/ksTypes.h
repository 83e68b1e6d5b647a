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

} // namespace kestrel
