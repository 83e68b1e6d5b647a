/*
 * Column-major 4x4 float matrix operations: identity, copy, product, inverse, and builders for
 * translation, perspective, orthographic and look-at matrices. Each function writes into a
 * caller-supplied out and returns it; the inverse and the perspective builder return null when
 * they reject their input. Products go through mxMat4MultiplyRaw, which computes into a local
 * block before copying, so an output may alias an input. mxMat4LookAt composes a rotation with a
 * translation through that product.
 */
#include "math/mxMat4.h"

#include "math/mxAssert.h"
#include "math/mxUtility.h"
#include "math/mxVec3.h"

#include <cmath>
#include <cstring>
#include <utility>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace kestrel {
namespace {

constexpr int kSize = 4;

// Maps a row and column to the column-major index; for example, row 1, column 2 is index 9.
float& element(mxMat4& m, int row, int column)
{
    return m.mat[column * kSize + row];
}

// Gauss-Jordan elimination with full pivoting, in place. Ties in pivot
// magnitude go to the candidate scanned last.
bool invertInPlace(mxMat4& a)
{
    // pivotColumns counts how often each column has served as pivot. rowIndex and columnIndex
    // record each step's row swap so that the matching column swaps can be undone at the end.
    int pivotColumns[kSize] = {};
    int rowIndex[kSize];
    int columnIndex[kSize];

    for (int step = 0; step < kSize; ++step) {
        float largest = 0.0f;
        int pivotRow = 0;
        int pivotColumn = 0;
        // Searches only rows and columns not yet used as pivot, looking for the largest magnitude.
        // Because the search starts from 0 and compares with >=, an all-zero remaining block still
        // picks a candidate, which the zero check below then rejects.
        for (int row = 0; row < kSize; ++row) {
            if (pivotColumns[row] == 1) {
                continue;
            }
            for (int column = 0; column < kSize; ++column) {
                if (pivotColumns[column] == 0 && std::fabs(element(a, row, column)) >= largest) {
                    largest = std::fabs(element(a, row, column));
                    pivotRow = row;
                    pivotColumn = column;
                }
            }
        }
        ++pivotColumns[pivotColumn];

        // Swapping the pivot row onto the diagonal lets the rest of the step treat the pivot as
        // element (c, c).
        if (pivotRow != pivotColumn) {
            for (int column = 0; column < kSize; ++column) {
                std::swap(element(a, pivotRow, column), element(a, pivotColumn, column));
            }
        }
        rowIndex[step] = pivotRow;
        columnIndex[step] = pivotColumn;

        if (element(a, pivotColumn, pivotColumn) == 0.0f) {
            return false;
        }
        // Setting the pivot to 1 before scaling its row leaves the inverse's entry in that slot,
        // which is how the inverse builds up in the same storage.
        const float inversePivot = 1.0f / element(a, pivotColumn, pivotColumn);
        element(a, pivotColumn, pivotColumn) = 1.0f;
        for (int column = 0; column < kSize; ++column) {
            element(a, pivotColumn, column) *= inversePivot;
        }
        for (int row = 0; row < kSize; ++row) {
            if (row == pivotColumn) {
                continue;
            }
            // The eliminated column gets the same treatment: it is zeroed first, so the
            // subtraction writes the inverse's entries into it.
            const float factor = element(a, row, pivotColumn);
            element(a, row, pivotColumn) = 0.0f;
            for (int column = 0; column < kSize; ++column) {
                element(a, row, column) -= element(a, pivotColumn, column) * factor;
            }
        }
    }

    // Row swaps made during elimination become column swaps of the inverse, undone in the reverse
    // order of the steps.
    for (int step = kSize - 1; step >= 0; --step) {
        if (rowIndex[step] != columnIndex[step]) {
            for (int row = 0; row < kSize; ++row) {
                std::swap(element(a, row, rowIndex[step]), element(a, row, columnIndex[step]));
            }
        }
    }
    return true;
}

} // namespace

mxMat4* mxMat4Identity(mxMat4* out)
{
    std::memset(out->mat, 0, sizeof(out->mat));
    // Ones at indices 0, 5, 10 and 15 form the diagonal in column-major order.
    out->mat[0] = out->mat[5] = out->mat[10] = out->mat[15] = 1.0f;
    return out;
}

mxMat4* mxMat4Assign(mxMat4* out, const mxMat4* in)
{
    MX_ASSERT(out != in, "You have tried to self-assign!!");
    std::memcpy(out->mat, in->mat, sizeof(out->mat));
    return out;
}

void mxMat4MultiplyRaw(const float* first, const float* second, float* result)
{
    // The product goes to a local block first, so result may be the same memory as first or
    // second.
    float product[16];
#if defined(__SSE__)
    const __m128 column0 = _mm_loadu_ps(second);
    const __m128 column1 = _mm_loadu_ps(second + 4);
    const __m128 column2 = _mm_loadu_ps(second + 8);
    const __m128 column3 = _mm_loadu_ps(second + 12);
    // Each output column c is the columns of second weighted by the four entries of column c of
    // first, so the result is second x first.
    for (int column = 0; column < 4; ++column) {
        const float* scale = first + 4 * column;
        __m128 sum = _mm_mul_ps(column0, _mm_set1_ps(scale[0]));
        sum = _mm_add_ps(sum, _mm_mul_ps(column1, _mm_set1_ps(scale[1])));
        sum = _mm_add_ps(sum, _mm_mul_ps(column2, _mm_set1_ps(scale[2])));
        sum = _mm_add_ps(sum, _mm_mul_ps(column3, _mm_set1_ps(scale[3])));
        _mm_storeu_ps(product + 4 * column, sum);
    }
#else
    for (int column = 0; column < 4; ++column) {
        const float* scale = first + 4 * column;
        for (int row = 0; row < 4; ++row) {
            product[4 * column + row] = second[row] * scale[0] + second[4 + row] * scale[1] +
                                        second[8 + row] * scale[2] + second[12 + row] * scale[3];
        }
    }
#endif
    std::memcpy(result, product, sizeof(product));
}

mxMat4* mxMat4Multiply(mxMat4* out, const mxMat4* a, const mxMat4* b)
{
    // Passing b as first and a as second turns the raw second x first into a x b.
    mxMat4MultiplyRaw(b->mat, a->mat, out->mat);
    return out;
}

mxMat4* mxMat4Inverse(mxMat4* out, const mxMat4* in)
{
    // Inverting a copy leaves out untouched on failure and lets out and in be the same matrix.
    mxMat4 working = *in;
    if (!invertInPlace(working)) {
        return nullptr;
    }
    *out = working;
    return out;
}

mxMat4* mxMat4Translation(mxMat4* out, float x, float y, float z)
{
    mxMat4Identity(out);
    out->mat[12] = x;
    out->mat[13] = y;
    out->mat[14] = z;
    return out;
}

mxMat4* mxMat4PerspectiveProjection(mxMat4* out, float fieldOfViewDegrees, float aspect,
                                    float nearPlane, float farPlane)
{
    // Example: 90 degrees, aspect 1, near 1 and far 3 give a cotangent of about 1, mat[10] = -4 /
    // 2 = -2 and mat[14] = -2 x 1 x 3 / 2 = -3.
    const float halfAngle = mxDegreesToRadians(fieldOfViewDegrees / 2);
    const float depth = farPlane - nearPlane;
    const float sine = std::sin(halfAngle);
    if (depth == 0.0f || sine == 0.0f || aspect == 0.0f) {
        return nullptr;
    }
    const float cotangent = std::cos(halfAngle) / sine;
    std::memset(out->mat, 0, sizeof(out->mat));
    out->mat[0] = cotangent / aspect;
    out->mat[5] = cotangent;
    out->mat[10] = -(farPlane + nearPlane) / depth;
    // The -1 at row 3, column 2 copies -z into w, so a later division by w, as in
    // mxVec3TransformCoord, scales by depth.
    out->mat[11] = -1.0f;
    out->mat[14] = -2.0f * nearPlane * farPlane / depth;
    return out;
}

mxMat4* mxMat4OrthographicProjection(mxMat4* out, float left, float right, float bottom,
                                     float top, float nearPlane, float farPlane)
{
    std::memset(out->mat, 0, sizeof(out->mat));
    // Example: left 0 and right 800 give mat[0] = 0.0025 and mat[12] = -1, mapping x 0 to -1 and x
    // 800 to 1.
    out->mat[0] = 2 / (right - left);
    out->mat[5] = 2 / (top - bottom);
    out->mat[10] = -2 / (farPlane - nearPlane);
    out->mat[12] = -((right + left) / (right - left));
    out->mat[13] = -((top + bottom) / (top - bottom));
    out->mat[14] = -((farPlane + nearPlane) / (farPlane - nearPlane));
    out->mat[15] = 1.0f;
    return out;
}

mxMat4* mxMat4LookAt(mxMat4* out, const mxVec3* eye, const mxVec3* centre, const mxVec3* up)
{
    mxVec3 forward;
    // forward runs from eye to centre. side = forward x up and trueUp = side x forward then form
    // an orthonormal basis. An up parallel to forward makes side zero, and normalizing it gives
    // non-finite values.
    mxVec3Subtract(&forward, centre, eye);
    mxVec3Normalize(&forward, &forward);

    mxVec3 upNormal;
    mxVec3Normalize(&upNormal, up);

    mxVec3 side;
    mxVec3Cross(&side, &forward, &upNormal);
    mxVec3Normalize(&side, &side);

    mxVec3 trueUp;
    mxVec3Cross(&trueUp, &side, &forward);

    mxMat4 view;
    mxMat4Identity(&view);
    // The basis vectors go into rows 0, 1 and 2 (index 4c + r), with -forward in row 2, so the
    // view holds the transpose of the camera rotation.
    view.mat[0] = side.x;
    view.mat[4] = side.y;
    view.mat[8] = side.z;
    view.mat[1] = trueUp.x;
    view.mat[5] = trueUp.y;
    view.mat[9] = trueUp.z;
    view.mat[2] = -forward.x;
    view.mat[6] = -forward.y;
    view.mat[10] = -forward.z;

    mxMat4 translation;
    mxMat4Translation(&translation, -eye->x, -eye->y, -eye->z);
    // view x translation applies the translation by -eye first, moving the eye to the origin
    // before rotating.
    return mxMat4Multiply(out, &view, &translation);
}

} // namespace kestrel
