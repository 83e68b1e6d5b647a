/*
 * A width and height pair, zero by default, with tolerant comparison.
 */
#pragma once

namespace kestrel {

struct KSSize {
    float width;
    float height;

    constexpr KSSize() : width(0.0f), height(0.0f) {}
    constexpr KSSize(float widthValue, float heightValue) : width(widthValue), height(heightValue) {}
    constexpr KSSize(const KSSize& other) = default;
    KSSize& operator=(const KSSize& other) = default;

    void setSize(float widthValue, float heightValue)
    {
        width = widthValue;
        height = heightValue;
    }

    // Absolute tolerance of 2^-23 on width and height.
    bool equals(const KSSize& other) const;
};

// Zero size; KSSizeFromString returns it for null or malformed text.
inline constexpr KSSize KSSizeZero{};

} // namespace kestrel
