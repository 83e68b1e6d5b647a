#pragma once

#include "base/KSPoint.h"
#include "base/KSRect.h"

namespace kestrel {

// Maps (x, y) to (a*x + c*y + tx, b*x + d*y + ty).
struct KSAffineTransform {
    float a, b, c, d;
    float tx, ty;
};

inline constexpr KSAffineTransform KSAffineTransformIdentity{1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};

KSAffineTransform KSAffineTransformMake(float a, float b, float c, float d, float tx, float ty);
KSAffineTransform KSAffineTransformMakeIdentity();

// Computed in double precision, rounded to float once.
KSPoint KSPointApplyAffineTransform(const KSPoint& point, const KSAffineTransform& t);
// Axis-aligned bounds of the four transformed corners.
KSRect KSRectApplyAffineTransform(const KSRect& rect, const KSAffineTransform& t);

// The translation applies first, in t's own space.
KSAffineTransform KSAffineTransformTranslate(const KSAffineTransform& t, float tx, float ty);
// t1 followed by t2.
KSAffineTransform KSAffineTransformConcat(const KSAffineTransform& t1, const KSAffineTransform& t2);
// A singular transform is not detected: the result holds infinities or NaN.
KSAffineTransform KSAffineTransformInvert(const KSAffineTransform& t);

// Column-major 4x4 GL matrix with z and w left as identity.
void KSAffineTransformToGLMatrix(const KSAffineTransform& t, float* m);

} // namespace kestrel
