#pragma once

#include "base/KSPoint.h"

#include <cmath>
#include <cstdint>

namespace kestrel {

// Inline: the battle measures distances in its innermost loops.
inline float kspDistance(const KSPoint& a, const KSPoint& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return sqrtf(dx * dx + dy * dy);
}
// The zero vector normalises to (1, 0).
KSPoint kspNormalize(const KSPoint& v);
// Radians in (-pi, pi].
float kspToAngle(const KSPoint& v);
// alpha is not clamped.
KSPoint kspLerp(const KSPoint& a, const KSPoint& b, float alpha);
KSPoint kspRotateByAngle(const KSPoint& v, const KSPoint& pivot, float angle);

// Intersection of the infinite lines AB and CD: s runs along AB, t along CD
// (the point is A + s * (B - A)). Coincident lines succeed with the undivided
// s and t; parallel lines and degenerate segments fail. Null outputs are
// skipped.
bool kspLineIntersect(const KSPoint& A, const KSPoint& B, const KSPoint& C, const KSPoint& D,
                      float* s, float* t);
// Both ends included; segments on one line always count as intersecting.
bool kspSegmentIntersect(const KSPoint& A, const KSPoint& B, const KSPoint& C, const KSPoint& D);

// Smallest power of two not below x; 0 and values above 2^31 give 0.
uint32_t ksNextPOT(uint32_t x);

} // namespace kestrel
