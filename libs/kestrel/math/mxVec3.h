#pragma once

namespace kestrel {

struct mxMat4;

struct mxVec3 {
    float x;
    float y;
    float z;
};

mxVec3* mxVec3Fill(mxVec3* out, float x, float y, float z);
// Copying a vector onto itself does nothing.
mxVec3* mxVec3Assign(mxVec3* out, const mxVec3* in);
float mxVec3Length(const mxVec3* in);
// A zero vector gives non-finite components.
mxVec3* mxVec3Normalize(mxVec3* out, const mxVec3* in);
mxVec3* mxVec3Cross(mxVec3* out, const mxVec3* a, const mxVec3* b);
mxVec3* mxVec3Subtract(mxVec3* out, const mxVec3* a, const mxVec3* b);
// Transforms (x, y, z, 1) by the matrix and divides by the resulting w.
mxVec3* mxVec3TransformCoord(mxVec3* out, const mxVec3* v, const mxMat4* matrix);

} // namespace kestrel
