/*
 * Three-float vector helpers that write into out and return it: fill, copy, length, normalization,
 * cross product, subtraction, and a point transform through mxVec4Transform.
 */
#include "math/mxVec3.h"

#include "math/mxMat4.h"
#include "math/mxUtility.h"
#include "math/mxVec4.h"

#include <cmath>

namespace kestrel {

mxVec3* mxVec3Fill(mxVec3* out, float x, float y, float z)
{
    out->x = x;
    out->y = y;
    out->z = z;
    return out;
}

mxVec3* mxVec3Assign(mxVec3* out, const mxVec3* in)
{
    if (out != in) {
        *out = *in;
    }
    return out;
}

float mxVec3Length(const mxVec3* in)
{
    return sqrtf(mxSQR(in->x) + mxSQR(in->y) + mxSQR(in->z));
}

mxVec3* mxVec3Normalize(mxVec3* out, const mxVec3* in)
{
    // Example: (3, 4, 0) has length 5 and normalizes to (0.6, 0.8, 0).
    const float inverseLength = 1.0f / mxVec3Length(in);
    return mxVec3Fill(out, in->x * inverseLength, in->y * inverseLength, in->z * inverseLength);
}

mxVec3* mxVec3Cross(mxVec3* out, const mxVec3* a, const mxVec3* b)
{
    // The result is built in a temporary, so out may be a or b.
    const mxVec3 product{a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z,
                         a->x * b->y - a->y * b->x};
    *out = product;
    return out;
}

mxVec3* mxVec3Subtract(mxVec3* out, const mxVec3* a, const mxVec3* b)
{
    return mxVec3Fill(out, a->x - b->x, a->y - b->y, a->z - b->z);
}

mxVec3* mxVec3TransformCoord(mxVec3* out, const mxVec3* v, const mxMat4* matrix)
{
    const mxVec4 point{v->x, v->y, v->z, 1.0f};
    mxVec4 product;
    mxVec4Transform(&product, &point, matrix);
    // For a matrix whose last row is (0, 0, 0, 1), w stays 1 and the division changes nothing.
    return mxVec3Fill(out, product.x / product.w, product.y / product.w, product.z / product.w);
}

} // namespace kestrel
