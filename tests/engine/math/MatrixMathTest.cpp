/*
 * Checks the 4x4 matrix and vector helpers against hand-worked values. It covers multiplication
 * order and aliasing, inversion including singular input, the orthographic and perspective
 * projections and look-at for a 960x640 window, and the vector helpers. Matrices store 16 floats
 * column by column, so elements 12 to 14 hold the translation. Helpers that fail are checked to
 * return null and to leave their output as it was.
 */
#include "math/mxMat4.h"
#include "math/mxUtility.h"
#include "math/mxVec3.h"
#include "math/mxVec4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

using namespace kestrel;

namespace {

// Fills elements in order from the list, leaving any not given at zero.
mxMat4 makeMatrix(std::initializer_list<float> values)
{
    mxMat4 m{};
    int i = 0;
    for (float value : values) {
        m.mat[i++] = value;
    }
    return m;
}

void expectNear(const mxMat4& actual, const mxMat4& expected, float tolerance)
{
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(actual.mat[i], expected.mat[i], tolerance) << "index " << i;
    }
}

mxMat4 identity()
{
    mxMat4 m;
    return *mxMat4Identity(&m);
}

// A matrix with no zero elements and no symmetry, so operand order shows.
const mxMat4 kGeneral = makeMatrix({2, 1, 0.5f, 0, -1, 3, 1, 0, 0.25f, -2, 4, 0, 7, -5, 3, 1});

} // namespace

TEST(MatrixMath, MultiplyAppliesRightOperandFirst)
{
    mxMat4 translate;
    mxMat4Translation(&translate, 10, 20, 30);
    const mxMat4 scale = makeMatrix({2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1});

    mxMat4 product;
    ASSERT_EQ(mxMat4Multiply(&product, &translate, &scale), &product);
    // translate * scale scales first, so the translation column stays 10, 20, 30.
    expectNear(product, makeMatrix({2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 10, 20, 30, 1}), 0);

    mxMat4Multiply(&product, &scale, &translate);
    // scale * translate scales the translation too: 10*2, 20*3, 30*4.
    expectNear(product, makeMatrix({2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 20, 60, 120, 1}), 0);
}

TEST(MatrixMath, MultiplyInPlaceMatchesSeparateOutput)
{
    mxMat4 other;
    mxMat4Translation(&other, 1, -2, 3);
    other.mat[1] = 0.5f;

    mxMat4 separate;
    mxMat4Multiply(&separate, &kGeneral, &other);

    mxMat4 asFirst = kGeneral;
    // The output may alias either input and must still match the separate result.
    mxMat4Multiply(&asFirst, &asFirst, &other);
    expectNear(asFirst, separate, 0);

    mxMat4 asSecond = other;
    mxMat4Multiply(&asSecond, &kGeneral, &asSecond);
    expectNear(asSecond, separate, 0);
}

TEST(MatrixMath, InverseOfGeneralAndOrthographicMatrices)
{
    mxMat4 inverse;
    ASSERT_EQ(mxMat4Inverse(&inverse, &kGeneral), &inverse);
    mxMat4 product;
    expectNear(*mxMat4Multiply(&product, &kGeneral, &inverse), identity(), 1e-5f);
    expectNear(*mxMat4Multiply(&product, &inverse, &kGeneral), identity(), 1e-5f);

    // The director's 2-D projection for a 960x640 window.
    mxMat4 ortho;
    mxMat4OrthographicProjection(&ortho, 0, 960, 0, 640, -1024, 1024);
    ASSERT_NE(mxMat4Inverse(&inverse, &ortho), nullptr);
    expectNear(*mxMat4Multiply(&product, &ortho, &inverse), identity(), 1e-5f);
    // The ortho scale 2/960 and offset -1 invert to 480 and 480, since x = (x' + 1) * 480.
    EXPECT_NEAR(inverse.mat[0], 480.0f, 1e-3f);
    EXPECT_NEAR(inverse.mat[12], 480.0f, 1e-3f);
}

TEST(MatrixMath, SingularInverseLeavesOutputUntouched)
{
    mxMat4 zeroRow = kGeneral;
    for (int column = 0; column < 4; ++column) {
        // Index 4*column+2 is row 2 of each column, so this zeroes a whole row.
        zeroRow.mat[4 * column + 2] = 0.0f;
    }
    mxMat4 duplicateColumns = kGeneral;
    for (int row = 0; row < 4; ++row) {
        // Column 1 becomes twice column 0, so the columns are linearly dependent.
        duplicateColumns.mat[4 + row] = duplicateColumns.mat[row] * 2.0f;
    }
    const mxMat4 zero{};
    const mxMat4* singulars[] = {&zeroRow, &duplicateColumns, &zero};
    for (const mxMat4* singular : singulars) {
        mxMat4 out = kGeneral;
        EXPECT_EQ(mxMat4Inverse(&out, singular), nullptr);
        expectNear(out, kGeneral, 0);
    }
}

TEST(MatrixMath, OrthographicProjectionMapsWindowToClipSpace)
{
    mxMat4 ortho;
    mxMat4OrthographicProjection(&ortho, 0, 960, 0, 640, -1024, 1024);
    // The diagonal holds 2/(right-left), 2/(top-bottom) and -2/(far-near); the last column holds
    // the offsets -(r+l)/(r-l) = -1, -(t+b)/(t-b) = -1 and -(f+n)/(f-n) = 0.
    expectNear(ortho, makeMatrix({2.0f / 960, 0, 0, 0, 0, 2.0f / 640, 0, 0, 0, 0, -2.0f / 2048, 0,
                                  -1, -1, 0, 1}),
               1e-7f);
}

TEST(MatrixMath, PerspectiveProjectionAndLookAtOfTheDirectorCamera)
{
    const float width = 960;
    const float height = 640;
    const float eyeZ = height / 1.1566f;

    mxMat4 projection;
    ASSERT_NE(mxMat4PerspectiveProjection(&projection, 60, width / height, 0.1f, eyeZ * 2), nullptr);
    // The cotangent of half the 60-degree field of view; 0.017453 converts degrees to radians.
    const float cotangent = 1.0f / std::tan(30.0f * 0.017453f);
    const float depth = eyeZ * 2 - 0.1f;
    mxMat4 expected{};
    // Divided by the aspect 960/640 = 1.5, which gives about 1.1547, as checked below.
    expected.mat[0] = cotangent / 1.5f;
    expected.mat[5] = cotangent;
    expected.mat[10] = -(eyeZ * 2 + 0.1f) / depth;
    expected.mat[11] = -1;
    expected.mat[14] = -2 * 0.1f * eyeZ * 2 / depth;
    expectNear(projection, expected, 1e-5f);
    EXPECT_NEAR(projection.mat[0], 1.154707f, 1e-4f);

    mxVec3 eye;
    mxVec3 centre;
    mxVec3 up;
    mxVec3Fill(&eye, width / 2, height / 2, eyeZ);
    mxVec3Fill(&centre, width / 2, height / 2, 0);
    mxVec3Fill(&up, 0, 1, 0);
    mxMat4 view;
    ASSERT_EQ(mxMat4LookAt(&view, &eye, &centre, &up), &view);
    // With the eye straight above the centre and y up, the view is just a translation by minus the
    // eye.
    expectNear(view, makeMatrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -width / 2, -height / 2, -eyeZ, 1}),
               1e-4f);

    // Together they put the window's corners just at the clip-space corners.
    mxMat4 camera;
    mxMat4Multiply(&camera, &projection, &view);
    mxVec3 corner;
    mxVec3Fill(&corner, width, height, 0);
    mxVec3 clip;
    mxVec3TransformCoord(&clip, &corner, &camera);
    EXPECT_NEAR(clip.x, 1.0f, 0.005f);
    EXPECT_NEAR(clip.y, 1.0f, 0.005f);
}

TEST(MatrixMath, PerspectiveRejectsDegenerateInput)
{
    struct Case {
        float fieldOfView, aspect, nearPlane, farPlane;
    } cases[] = {{60, 1.5f, 10, 10}, {0, 1.5f, 0.1f, 100}, {60, 0, 0.1f, 100}};
    for (const Case& c : cases) {
        mxMat4 out = kGeneral;
        EXPECT_EQ(mxMat4PerspectiveProjection(&out, c.fieldOfView, c.aspect, c.nearPlane, c.farPlane),
                  nullptr);
        expectNear(out, kGeneral, 0);
    }
}

TEST(MatrixMath, VectorHelpers)
{
    mxVec3 a;
    mxVec3 b;
    mxVec3 out;
    mxVec3Fill(&a, 1, 0, 0);
    mxVec3Fill(&b, 0, 1, 0);
    mxVec3Cross(&out, &a, &b);
    EXPECT_EQ(out.z, 1.0f);
    mxVec3Cross(&a, &a, &b); // output aliasing an input
    EXPECT_EQ(a.x, 0.0f);
    EXPECT_EQ(a.z, 1.0f);

    mxVec3Fill(&a, 3, 0, 4);
    EXPECT_FLOAT_EQ(mxVec3Length(&a), 5.0f);
    mxVec3Normalize(&out, &a);
    EXPECT_FLOAT_EQ(out.x, 0.6f);
    EXPECT_FLOAT_EQ(out.z, 0.8f);
    EXPECT_EQ(mxVec3Assign(&a, &a), &a);

    mxVec4 v;
    mxVec4Fill(&v, 1, 2, 3, 1);
    mxVec4 transformed;
    mxVec4Transform(&transformed, &v, &kGeneral);
    // Column-major: x = m0*1 + m4*2 + m8*3 + m12*1 = 2 - 2 + 0.75 + 7.
    EXPECT_FLOAT_EQ(transformed.x, 2 - 2 + 0.75f + 7);
    EXPECT_FLOAT_EQ(transformed.y, 1 + 6 - 6 - 5);

    // Perspective divide by w.
    mxMat4 halve = identity();
    // w comes out as 2, so each coordinate is halved: (4, 6, 8) becomes (2, 3, 4).
    halve.mat[15] = 2.0f;
    mxVec3Fill(&a, 4, 6, 8);
    mxVec3TransformCoord(&out, &a, &halve);
    EXPECT_EQ(out.x, 2.0f);
    EXPECT_EQ(out.z, 4.0f);

    EXPECT_EQ(mxSQR(-3.0f), 9.0f);
    EXPECT_FLOAT_EQ(mxDegreesToRadians(180.0f), 3.14154f);
}

TEST(MatrixMathDeathTest, SelfAssignIsFatal)
{
    mxMat4 m = identity();
    // Assigning a matrix to itself aborts with this message, while the vector assign above just
    // returns its output.
    EXPECT_DEATH(mxMat4Assign(&m, &m), "You have tried to self-assign!!");
}
