/*
 * Equality, containment and overlap tests on KSRect, expressed through its min and max edges.
 */
#include "base/KSRect.h"

namespace kestrel {

void KSRect::setRect(float x, float y, float width, float height)
{
    origin.x = x;
    origin.y = y;
    size.width = width;
    size.height = height;
}

bool KSRect::equals(const KSRect& other) const
{
    return origin.equals(other.origin) && size.equals(other.size);
}

// With a negative width maxX falls below minX, so no point is contained.
bool KSRect::containsPoint(const KSPoint& point) const
{
    return point.x >= getMinX() && point.x <= getMaxX() && point.y >= getMinY() &&
           point.y <= getMaxY();
}

bool KSRect::intersectsRect(const KSRect& other) const
{
    // (0,0,10,10) and (10,0,5,5) share the edge x = 10, so they intersect.
    return !(getMaxX() < other.getMinX() || other.getMaxX() < getMinX() ||
             getMaxY() < other.getMinY() || other.getMaxY() < getMinY());
}

} // namespace kestrel
