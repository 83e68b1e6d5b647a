/*
 * Four-float vector fill, and the matrix-vector product for column-major matrices.
 */
#include "math/mxVec4.h"

#include "math/mxMat4.h"

namespace kestrel {

mxVec4* mxVec4Fill(mxVec4* out, float x, float y, float z, float w)
{
    out->x = x;
    out->y = y;
    out->z = z;
    out->w = w;
    return out;
}

mxVec4* mxVec4Transform(mxVec4* out, const mxVec4* v, const mxMat4* matrix)
{
    const float* m = matrix->mat;
    // Copying v first lets out alias v. Each result row sums the four matrix columns weighted by
    // v's components.
    const float in[4] = {v->x, v->y, v->z, v->w};
    float result[4];
    for (int row = 0; row < 4; ++row) {
        result[row] = in[0] * m[row] + in[1] * m[4 + row] + in[2] * m[8 + row] + in[3] * m[12 + row];
    }
    return mxVec4Fill(out, result[0], result[1], result[2], result[3]);
}

} // namespace kestrel
