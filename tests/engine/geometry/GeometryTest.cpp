/*
 * Checks the basic geometry types and point helpers: equality within a fixed tolerance,
 * containment and overlap that include edges, rects with negative sizes, vector maths, segment and
 * line intersection, and rounding up to a power of two.
 */
#include "base/KSPoint.h"
#include "base/KSPointMath.h"
#include "base/KSRect.h"
#include "base/KSSize.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kestrel;

TEST(Geometry, EqualityUsesStrictAbsoluteEpsilon)
{
    // 2^-23, about 1.19e-7.
    const float epsilon = std::ldexp(1.0f, -23);
    struct Case {
        float dx;
        bool equal;
    } cases[] = {{0.0f, true}, {1e-7f, true}, {2e-7f, false}, {epsilon, false}, {-1e-7f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx);
        EXPECT_EQ(KSPoint(0, 0).equals(KSPoint(c.dx, 0)), c.equal);
        EXPECT_EQ(KSPoint(0, 0).equals(KSPoint(0, c.dx)), c.equal);
        EXPECT_EQ(KSSize(0, 0).equals(KSSize(c.dx, 0)), c.equal);
        EXPECT_EQ(KSRect(0, 0, 0, 0).equals(KSRect(0, 0, 0, c.dx)), c.equal);
    }
    // Tolerance is absolute, not relative: large values differing by one ulp differ.
    EXPECT_FALSE(KSPoint(1000.0f, 0).equals(KSPoint(std::nextafter(1000.0f, 2000.0f), 0)));
}

TEST(Geometry, ContainmentIncludesEdges)
{
    const KSRect box(0, 0, 10, 10);
    struct Case {
        KSPoint point;
        bool inside;
    } cases[] = {{{0, 0}, true},    {{10, 10}, true},  {{10, 0}, true}, {{5, 5}, true},
                 {{10.001f, 5}, false}, {{-0.001f, 5}, false}, {{5, NAN}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
        EXPECT_EQ(box.containsPoint(c.point), c.inside);
    }
    // A zero-size rect contains only its own origin.
    EXPECT_TRUE(KSRect(3, 4, 0, 0).containsPoint(KSPoint(3, 4)));
    EXPECT_FALSE(KSRect(3, 4, 0, 0).containsPoint(KSPoint(3, 4.5f)));
}

TEST(Geometry, IntersectionIncludesTouchingEdgesAndCorners)
{
    const KSRect box(0, 0, 10, 10);
    struct Case {
        KSRect other;
        bool overlaps;
    } cases[] = {{{10, 10, 5, 5}, true},     {{10.5f, 0, 5, 5}, false}, {{-5, -5, 5, 5}, true},
                 {{2, 2, 1, 1}, true},       {{0, 10.5f, 5, 5}, false}, {{-20, 0, 5, 5}, false},
                 {{-5, -5, 20, 20}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.other.origin.x << "," << c.other.origin.y);
        EXPECT_EQ(box.intersectsRect(c.other), c.overlaps);
        // Each case is tried both ways round, so the test must be symmetric.
        EXPECT_EQ(c.other.intersectsRect(box), c.overlaps);
    }
}

TEST(Geometry, NegativeSizesAreKept)
{
    KSRect rect;
    // The size is kept as given, so getMinX reports the origin 10 while getMaxX gives origin plus
    // width, 6.
    rect.setRect(10, 10, -4, -6);
    EXPECT_EQ(rect.getMinX(), 10);
    EXPECT_EQ(rect.getMaxX(), 6);
    EXPECT_EQ(rect.getMaxY(), 4);
}

TEST(Geometry, VectorHelpers)
{
    // A zero vector normalises to the unit x axis.
    EXPECT_TRUE(kspNormalize(KSPoint(0, 0)).equals(KSPoint(1, 0)));
    EXPECT_TRUE(kspNormalize(KSPoint(3, 4)).equals(KSPoint(0.6f, 0.8f)));
    EXPECT_FLOAT_EQ(kspDistance(KSPoint(1, 1), KSPoint(4, 5)), 5.0f);
    // (-1, 0) gives pi and (0, -1) gives -pi/2, so angles are measured from the positive x axis
    // and signed by y.
    EXPECT_FLOAT_EQ(kspToAngle(KSPoint(-1, 0)), static_cast<float>(M_PI));
    EXPECT_FLOAT_EQ(kspToAngle(KSPoint(0, -1)), static_cast<float>(-M_PI / 2));
    // Alpha is not clamped.
    EXPECT_TRUE(kspLerp(KSPoint(0, 0), KSPoint(10, -10), 1.5f).equals(KSPoint(15, -15)));

    // Rotating (2, 1) about the pivot (1, 1) turns the offset (1, 0) into (0, 1), giving (1, 2);
    // the float cosine of pi/2 is not exactly zero, hence the near comparisons.
    const KSPoint turned = kspRotateByAngle(KSPoint(2, 1), KSPoint(1, 1), static_cast<float>(M_PI / 2));
    EXPECT_NEAR(turned.x, 1.0f, 1e-6f);
    EXPECT_NEAR(turned.y, 2.0f, 1e-6f);
}

TEST(Geometry, SegmentIntersectionTable)
{
    struct Case {
        const char* name;
        KSPoint a, b, c, d;
        bool intersects;
    } cases[] = {
        {"crossing", {0, 0}, {2, 2}, {0, 2}, {2, 0}, true},
        {"disjoint", {0, 0}, {2, 2}, {3, 3}, {4, 5}, false},
        {"collinear apart", {0, 0}, {1, 1}, {5, 5}, {6, 6}, true},
        {"parallel", {0, 0}, {1, 1}, {0, 1}, {1, 2}, false},
        {"degenerate first", {1, 1}, {1, 1}, {0, 2}, {2, 0}, false},
        {"degenerate second", {0, 0}, {2, 2}, {1, 1}, {1, 1}, false},
        {"touching end", {0, 0}, {1, 0}, {1, -1}, {1, 1}, true},
        {"beyond end", {0, 0}, {1, 0}, {2, -1}, {2, 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Zero-length segments never intersect, while touching at an endpoint counts.
        EXPECT_EQ(kspSegmentIntersect(c.a, c.b, c.c, c.d), c.intersects);
    }

    float s = 7.0f;
    float t = 7.0f;
    // The lines meet at (1, 0): a quarter of the way along the first and halfway along the second.
    ASSERT_TRUE(kspLineIntersect(KSPoint(0, 0), KSPoint(4, 0), KSPoint(1, -1), KSPoint(1, 1), &s, &t));
    EXPECT_FLOAT_EQ(s, 0.25f);
    EXPECT_FLOAT_EQ(t, 0.5f);

    s = t = 7.0f;
    // A zero-length first line fails and leaves both outputs as they were.
    EXPECT_FALSE(kspLineIntersect(KSPoint(0, 0), KSPoint(0, 0), KSPoint(1, -1), KSPoint(1, 1), &s, &t));
    EXPECT_EQ(s, 7.0f);
    EXPECT_EQ(t, 7.0f);
}

TEST(Geometry, NextPowerOfTwo)
{
    // Zero stays zero, exact powers map to themselves, and inputs above 2^31 have no 32-bit power
    // of two to round to, so they give 0.
    const uint32_t cases[][2] = {{0, 0},          {1, 1},          {2, 2},         {3, 4},
                                 {1024, 1024},    {1025, 2048},    {0x80000000u, 0x80000000u},
                                 {0x80000001u, 0}, {0xFFFFFFFFu, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(ksNextPOT(c[0]), c[1]) << c[0];
    }
}
