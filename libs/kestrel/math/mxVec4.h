#pragma once

namespace kestrel {

struct mxMat4;

struct mxVec4 {
    float x;
    float y;
    float z;
    float w;
};

mxVec4* mxVec4Fill(mxVec4* out, float x, float y, float z, float w);
// out = matrix x v.
mxVec4* mxVec4Transform(mxVec4* out, const mxVec4* v, const mxMat4* matrix);

} // namespace kestrel
