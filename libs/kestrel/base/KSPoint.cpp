/*
 * Tolerant equality and rotation for KSPoint.
 */
#include "base/KSPoint.h"

#include <cfloat>
#include <cmath>

namespace kestrel {

bool KSPoint::equals(const KSPoint& other) const
{
    return std::fabs(x - other.x) < FLT_EPSILON && std::fabs(y - other.y) < FLT_EPSILON;
}

KSPoint KSPoint::rotateByAngle(const KSPoint& pivot, float angle) const
{
    const float dx = x - pivot.x;
    const float dy = y - pivot.y;
    // Example: rotating (1,0) about the origin by pi/2 gives about (0,1), since cosf(pi/2) is not
    // exactly zero in float.
    const float cosine = cosf(angle);
    const float sine = sinf(angle);
    return KSPoint(pivot.x + (cosine * dx - sine * dy), pivot.y + (sine * dx + cosine * dy));
}

} // namespace kestrel
