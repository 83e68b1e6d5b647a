/*
 * Vector helpers on KSPoint: normalising, angles, interpolation, rotation, line and segment
 * intersection by cross products, and rounding up to a power of two.
 */
#include "base/KSPointMath.h"

#include <cmath>

namespace kestrel {

KSPoint kspNormalize(const KSPoint& v)
{
    const float length = sqrtf(v.x * v.x + v.y * v.y);
    // Returns a unit vector instead of dividing by zero; (3,4) has length 5 and gives (0.6,0.8).
    if (length == 0.0f) {
        return KSPoint(1.0f, 0.0f);
    }
    return v / length;
}

float kspToAngle(const KSPoint& v)
{
    return atan2f(v.y, v.x);
}

KSPoint kspLerp(const KSPoint& a, const KSPoint& b, float alpha)
{
    // alpha 0 gives a and 1 gives b; 2 extrapolates past b.
    return a * (1.0f - alpha) + b * alpha;
}

KSPoint kspRotateByAngle(const KSPoint& v, const KSPoint& pivot, float angle)
{
    return v.rotateByAngle(pivot, angle);
}

bool kspLineIntersect(const KSPoint& A, const KSPoint& B, const KSPoint& C, const KSPoint& D,
                      float* s, float* t)
{
    if ((A.x == B.x && A.y == B.y) || (C.x == D.x && C.y == D.y)) {
        return false;
    }
    const float BAx = B.x - A.x;
    const float BAy = B.y - A.y;
    const float DCx = D.x - C.x;
    const float DCy = D.y - C.y;
    const float ACx = A.x - C.x;
    const float ACy = A.y - C.y;

    // denom is the cross product of the two directions, and zero means parallel. Example: A(0,0)
    // B(2,0) C(1,-1) D(1,1) give denom 4 and numerators 2 and 2, so s = t = 0.5 at (1,0).
    const float denom = BAx * DCy - BAy * DCx;
    float sValue = DCx * ACy - ACx * DCy;
    float tValue = BAx * ACy - BAy * ACx;

    bool found = true;
    if (denom == 0.0f) {
        // On parallel lines a zero numerator means A lies on line CD or C lies on line AB, so the
        // lines coincide.
        found = sValue == 0.0f || tValue == 0.0f;
    } else {
        sValue = sValue / denom;
        tValue = tValue / denom;
    }
    if (s != nullptr) {
        *s = sValue;
    }
    if (t != nullptr) {
        *t = tValue;
    }
    return found;
}

bool kspSegmentIntersect(const KSPoint& A, const KSPoint& B, const KSPoint& C, const KSPoint& D)
{
    float s = 0.0f;
    float t = 0.0f;
    return kspLineIntersect(A, B, C, D, &s, &t) && s >= 0.0f && s <= 1.0f && t >= 0.0f &&
           t <= 1.0f;
}

uint32_t ksNextPOT(uint32_t x)
{
    // Spreads the highest set bit of x-1 downward, then adds one: 5 becomes 4, then 7, then 8; an
    // exact power such as 8 stays 8.
    x = x - 1;
    x = x | (x >> 1);
    x = x | (x >> 2);
    x = x | (x >> 4);
    x = x | (x >> 8);
    x = x | (x >> 16);
    return x + 1;
}

} // namespace kestrel
