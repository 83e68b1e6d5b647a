#pragma once

namespace kestrel {

// A 2-D point in points, also used as a vector.
struct KSPoint {
    float x;
    float y;

    constexpr KSPoint() : x(0.0f), y(0.0f) {}
    constexpr KSPoint(float xValue, float yValue) : x(xValue), y(yValue) {}
    constexpr KSPoint(const KSPoint& other) = default;
    KSPoint& operator=(const KSPoint& other) = default;

    KSPoint operator+(const KSPoint& right) const { return KSPoint(x + right.x, y + right.y); }
    KSPoint operator-(const KSPoint& right) const { return KSPoint(x - right.x, y - right.y); }
    // Division by zero is left to IEEE rules (infinities or NaN).
    KSPoint operator*(float factor) const { return KSPoint(x * factor, y * factor); }
    KSPoint operator/(float factor) const { return KSPoint(x / factor, y / factor); }

    // Absolute tolerance of one single-precision epsilon (2^-23) per component.
    bool equals(const KSPoint& other) const;

    // Counter-clockwise rotation about pivot by angle radians.
    KSPoint rotateByAngle(const KSPoint& pivot, float angle) const;
};

inline constexpr KSPoint KSPointZero{};

} // namespace kestrel
