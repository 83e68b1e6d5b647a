#pragma once

namespace kestrel {

struct mxVec3;

// Column-major 4x4 matrix: row r, column c is at index 4c + r; the
// translation sits at 12, 13, 14. A x B applied to a point applies B first.
struct mxMat4 {
    float mat[16];
};

mxMat4* mxMat4Identity(mxMat4* out);
// Assigning a matrix to itself is a fatal assertion.
mxMat4* mxMat4Assign(mxMat4* out, const mxMat4* in);
// out = a x b; out may alias a or b.
mxMat4* mxMat4Multiply(mxMat4* out, const mxMat4* a, const mxMat4* b);
// result = second x first over raw 16-float blocks.
void mxMat4MultiplyRaw(const float* first, const float* second, float* result);
// Null when in is singular; out is then left untouched.
mxMat4* mxMat4Inverse(mxMat4* out, const mxMat4* in);
mxMat4* mxMat4Translation(mxMat4* out, float x, float y, float z);
// Null (out untouched) for a zero depth range, field of view or aspect.
mxMat4* mxMat4PerspectiveProjection(mxMat4* out, float fieldOfViewDegrees, float aspect,
                                    float nearPlane, float farPlane);
mxMat4* mxMat4OrthographicProjection(mxMat4* out, float left, float right, float bottom,
                                     float top, float nearPlane, float farPlane);
mxMat4* mxMat4LookAt(mxMat4* out, const mxVec3* eye, const mxVec3* centre, const mxVec3* up);

} // namespace kestrel
