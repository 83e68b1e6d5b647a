/*
 * Checks the affine transform helpers: applying a transform to points and rects, translating,
 * concatenating, inverting and expanding to a 4x4 GL matrix. Fields run a, b, c, d, tx, ty, and a
 * point maps to (a*x + c*y + tx, b*x + d*y + ty).
 */
#include "base/KSAffineTransform.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kestrel;

namespace {

// Compares all six fields in that order; the streamed index names the field that failed.
void expectTransform(const KSAffineTransform& t, const float (&expected)[6])
{
    const float actual[6] = {t.a, t.b, t.c, t.d, t.tx, t.ty};
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(actual[i], expected[i]) << "field " << i;
    }
}

// A 90 degree turn mapping (x, y) to (-y, x).
const KSAffineTransform kQuarterTurn = KSAffineTransformMake(0, 1, -1, 0, 0, 0);

} // namespace

TEST(AffineTransform, AppliesToPointsAndRects)
{
    const KSAffineTransform t = KSAffineTransformMake(2, 0, 0, 3, 10, 20);
    // 2*1 + 0*1 + 10 = 12 and 0*1 + 3*1 + 20 = 23.
    const KSPoint p = KSPointApplyAffineTransform(KSPoint(1, 1), t);
    EXPECT_TRUE(p.equals(KSPoint(12, 23)));

    // The corners turn to (0,0), (0,10), (-20,0) and (-20,10), so the result is their bounding box
    // at (-20, 0) sized 20 by 10.
    const KSRect turned = KSRectApplyAffineTransform(KSRect(0, 0, 10, 20), kQuarterTurn);
    EXPECT_TRUE(turned.equals(KSRect(-20, 0, 20, 10)));

    EXPECT_TRUE(KSRectApplyAffineTransform(KSRect(1, 2, 3, 4), KSAffineTransformMakeIdentity())
                    .equals(KSRect(1, 2, 3, 4)));
}

TEST(AffineTransform, PointTransformRoundsOnceFromDouble)
{
    // In float, 16777216 + 1 - 1 loses the 1; in double it survives the sum and
    // the final rounding gives the exact answer.
    const KSAffineTransform t = KSAffineTransformMake(1, 0, 1, 1, -16777216.0f, 0);
    const KSPoint p = KSPointApplyAffineTransform(KSPoint(16777216.0f, 1.0f), t);
    EXPECT_EQ(p.x, 1.0f);
}

TEST(AffineTransform, AlgebraTable)
{
    const KSAffineTransform t = KSAffineTransformMake(2, 0, 0, 2, 5, 7);

    // The offset is taken in t's own frame and so scaled: tx = 5 + 2*1 = 7, ty = 7 + 2*2 = 11.
    expectTransform(KSAffineTransformTranslate(t, 1, 2), {2, 0, 0, 2, 7, 11});
    // Concat: t1 first, then t2.
    expectTransform(KSAffineTransformConcat(t, kQuarterTurn), {0, 2, -2, 0, -7, 5});
    // With the turn first, t's translation (5, 7) is added unturned; in the line above it is
    // turned to (-7, 5).
    expectTransform(KSAffineTransformConcat(kQuarterTurn, t), {0, 2, -2, 0, 5, 7});
    expectTransform(KSAffineTransformInvert(t), {0.5f, 0, 0, 0.5f, -2.5f, -3.5f});
    expectTransform(KSAffineTransformConcat(t, KSAffineTransformInvert(t)), {1, 0, 0, 1, 0, 0});

    const KSPoint back = KSPointApplyAffineTransform(
        KSPointApplyAffineTransform(KSPoint(3, -4), kQuarterTurn), KSAffineTransformInvert(kQuarterTurn));
    EXPECT_TRUE(back.equals(KSPoint(3, -4)));
}

TEST(AffineTransform, SingularInverseIsNonFiniteNotFatal)
{
    // The determinant 1*4 - 2*2 is zero, and the result must be non-finite rather than aborting.
    const KSAffineTransform inverse = KSAffineTransformInvert(KSAffineTransformMake(1, 2, 2, 4, 3, 3));
    EXPECT_FALSE(std::isfinite(inverse.a));
    EXPECT_FALSE(std::isfinite(inverse.tx));
}

TEST(AffineTransform, ExpandsToColumnMajorGLMatrix)
{
    // Prefilled with 9 so any entry left unwritten fails.
    float m[16];
    for (float& value : m) {
        value = 9.0f;
    }
    KSAffineTransformToGLMatrix(KSAffineTransformMake(1, 2, 3, 4, 5, 6), m);
    // Columns are (a, b, 0, 0), (c, d, 0, 0), (0, 0, 1, 0) and (tx, ty, 0, 1).
    const float expected[16] = {1, 2, 0, 0, 3, 4, 0, 0, 0, 0, 1, 0, 5, 6, 0, 1};
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(m[i], expected[i]) << "index " << i;
    }
}
