#pragma once

#include "base/KSPoint.h"
#include "base/KSSize.h"

namespace kestrel {

// Origin is the lower-left corner in GL coordinates. Negative sizes are kept
// as given.
struct KSRect {
    KSPoint origin;
    KSSize size;

    constexpr KSRect() = default;
    constexpr KSRect(float x, float y, float width, float height)
        : origin(x, y), size(width, height)
    {
    }
    constexpr KSRect(const KSRect& other) = default;
    KSRect& operator=(const KSRect& other) = default;

    void setRect(float x, float y, float width, float height);

    float getMinX() const { return origin.x; }
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMaxY() const { return origin.y + size.height; }

    bool equals(const KSRect& other) const;
    // Edges count as inside; NaN coordinates never are.
    bool containsPoint(const KSPoint& point) const;
    // Rectangles touching along an edge or at a corner intersect.
    bool intersectsRect(const KSRect& other) const;
};

inline constexpr KSRect KSRectZero{};

} // namespace kestrel
