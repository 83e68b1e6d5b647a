/*
 * Builds and applies 2D affine transforms stored as six floats, the matrix [a c tx; b d ty] with
 * an implied bottom row of 0 0 1. KSPointApplyAffineTransform handles single points, and
 * KSRectApplyAffineTransform reuses it for each corner of a rect. Concat, Translate and Invert
 * combine transforms without touching any point, and KSAffineTransformToGLMatrix writes one out as
 * a 4x4 matrix.
 */
#include "base/KSAffineTransform.h"

#include <algorithm>

namespace kestrel {

KSAffineTransform KSAffineTransformMake(float a, float b, float c, float d, float tx, float ty)
{
    return KSAffineTransform{a, b, c, d, tx, ty};
}

KSAffineTransform KSAffineTransformMakeIdentity()
{
    return KSAffineTransformIdentity;
}

KSPoint KSPointApplyAffineTransform(const KSPoint& point, const KSAffineTransform& t)
{
    const double x = static_cast<double>(t.a) * point.x + static_cast<double>(t.c) * point.y + t.tx;
    const double y = static_cast<double>(t.b) * point.x + static_cast<double>(t.d) * point.y + t.ty;
    return KSPoint(static_cast<float>(x), static_cast<float>(y));
}

// For example, a 90 degree rotation (a=0, b=1, c=-1, d=0) of rect (0,0,2,1) moves the corners to
// (0,0), (0,2), (-1,0) and (-1,2), which gives bounds (-1,0,1,2); under rotation the bounds can be
// larger than the rect.
KSRect KSRectApplyAffineTransform(const KSRect& rect, const KSAffineTransform& t)
{
    const float top = rect.getMinY();
    const float left = rect.getMinX();
    const float right = rect.getMaxX();
    const float bottom = rect.getMaxY();

    const KSPoint topLeft = KSPointApplyAffineTransform(KSPoint(left, top), t);
    const KSPoint topRight = KSPointApplyAffineTransform(KSPoint(right, top), t);
    const KSPoint bottomLeft = KSPointApplyAffineTransform(KSPoint(left, bottom), t);
    const KSPoint bottomRight = KSPointApplyAffineTransform(KSPoint(right, bottom), t);

    const float minX = std::min({topLeft.x, topRight.x, bottomLeft.x, bottomRight.x});
    const float maxX = std::max({topLeft.x, topRight.x, bottomLeft.x, bottomRight.x});
    const float minY = std::min({topLeft.y, topRight.y, bottomLeft.y, bottomRight.y});
    const float maxY = std::max({topLeft.y, topRight.y, bottomLeft.y, bottomRight.y});
    return KSRect(minX, minY, maxX - minX, maxY - minY);
}

KSAffineTransform KSAffineTransformTranslate(const KSAffineTransform& t, float tx, float ty)
{
    // The offset goes through t's linear part before it is added: with t.a=2, t.c=0 and a
    // translation of 3 along x, tx grows by 6.
    return KSAffineTransform{t.a, t.b, t.c, t.d, t.tx + t.a * tx + t.c * ty,
                             t.ty + t.b * tx + t.d * ty};
}

KSAffineTransform KSAffineTransformConcat(const KSAffineTransform& t1, const KSAffineTransform& t2)
{
    // Points are treated as row vectors, so t1 applies first: a translation of tx=5 followed by a
    // scale of 2 gives a result with tx=10.
    return KSAffineTransform{t1.a * t2.a + t1.b * t2.c,
                             t1.a * t2.b + t1.b * t2.d,
                             t1.c * t2.a + t1.d * t2.c,
                             t1.c * t2.b + t1.d * t2.d,
                             t1.tx * t2.a + t1.ty * t2.c + t2.tx,
                             t1.tx * t2.b + t1.ty * t2.d + t2.ty};
}

KSAffineTransform KSAffineTransformInvert(const KSAffineTransform& t)
{
    // This holds the reciprocal of the determinant. With a=2, d=4, tx=6 and ty=8 it is 1/8, and
    // the inverse has a=0.5, d=0.25, tx=-3 and ty=-2, so (8,12) maps back to (1,1).
    const float determinant = 1.0f / (t.a * t.d - t.b * t.c);
    return KSAffineTransform{determinant * t.d,
                             -determinant * t.b,
                             -determinant * t.c,
                             determinant * t.a,
                             determinant * (t.c * t.ty - t.d * t.tx),
                             determinant * (t.b * t.tx - t.a * t.ty)};
}

void KSAffineTransformToGLMatrix(const KSAffineTransform& t, float* m)
{
    // m must hold 16 floats; clearing it first leaves the z row and column at zero except for the
    // diagonal entries m[10] and m[15].
    std::fill(m, m + 16, 0.0f);
    m[0] = t.a;
    m[1] = t.b;
    m[4] = t.c;
    m[5] = t.d;
    m[10] = 1.0f;
    m[12] = t.tx;
    m[13] = t.ty;
    m[15] = 1.0f;
}

} // namespace kestrel
