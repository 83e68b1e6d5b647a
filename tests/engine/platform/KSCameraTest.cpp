/*
 * Checks that a fresh camera leaves the modelview matrix as it found it, and that locate applies a
 * moved eye and clears the dirty flag.
 */
#include "core/KSCamera.h"
#include "math/mxGLMatrix.h"

#include <gtest/gtest.h>

#include <cfloat>

using namespace kestrel;

namespace {

mxMat4 currentModelview()
{
    mxMat4 matrix;
    mxGLGetMatrix(MX_GL_MODELVIEW, &matrix);
    return matrix;
}

TEST(KSCamera, FreshCameraLeavesTheMatrixAndMovedCameraLooksAtItsCentre)
{
    mxGLMatrixMode(MX_GL_MODELVIEW);
    mxGLLoadIdentity();
    mxGLTranslatef(3, 4, 0);
    const mxMat4 before = currentModelview();

    KSCamera camera;
    float x, y, z;
    camera.getEyeXYZ(&x, &y, &z);
    // The default eye sits FLT_EPSILON from the origin on z, not exactly on it.
    EXPECT_EQ(z, FLT_EPSILON);
    camera.locate();
    const mxMat4 after = currentModelview();
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(after.mat[i], before.mat[i]) << i;

    // Eye 10 above the origin: the camera moves the world 10 away.
    mxGLLoadIdentity();
    camera.setEyeXYZ(0, 0, 10);
    EXPECT_TRUE(camera.isDirty());
    camera.locate();
    EXPECT_FALSE(camera.isDirty());
    // Element 14 holds the z translation, so an eye at z 10 moves the world to -10.
    EXPECT_FLOAT_EQ(currentModelview().mat[14], -10.0f);

    camera.restore();
    mxGLLoadIdentity();
    camera.locate();
    EXPECT_EQ(currentModelview().mat[14], 0.0f);
    mxGLFreeAll();
}

} // namespace
