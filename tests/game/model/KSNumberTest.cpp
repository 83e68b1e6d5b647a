/*
 * Checks the boxed-number type through its factories and accessors. Each factory is expected to
 * fill exactly one of the float, the rectangle or the point and leave the others zero, and to hand
 * back an object retained once and autoreleased once. Integers pass through the float, isEqual
 * weighs only the float and the class, and copy gives null. PoolFixture pushes a pool before each
 * test, so every create here lands in that pool and is freed by its drain.
 */
#include "KSNumber.h"
#include "PoolFixture.h"

#include "base/KSArray.h"
#include "base/KSString.h"

#include <cmath>
#include <limits>

using namespace kestrel;

namespace {

class KSNumberTest : public PoolFixture {};

// One row per factory: a captureless lambda that turns into the function pointer, plus the float,
// rectangle and point the box should then hold.
struct Made {
    const char* name;
    KSNumber* (*make)();
    float value;
    KSRect rect;
    KSPoint point;
};

TEST_F(KSNumberTest, CreationFunctionsSetOneValueAndLeaveTheRestZero)
{
    // The rectangle row has a negative width, so the box is expected to store the rectangle as
    // given rather than reshape it.
    const Made cases[] = {
        {"create", [] { return KSNumber::create(49.0f); }, 49.0f, KSRect(), KSPoint()},
        {"numberWithFloat", [] { return KSNumber::numberWithFloat(0.83f); }, 0.83f, KSRect(), KSPoint()},
        {"numberWithInt", [] { return KSNumber::numberWithInt(-19); }, -19.0f, KSRect(), KSPoint()},
        {"valueWithKSRect", [] { return KSNumber::valueWithKSRect(KSRect(1, 2, -3, 4)); }, 0.0f, KSRect(1, 2, -3, 4),
         KSPoint()},
        {"valueWithKSPoint", [] { return KSNumber::valueWithKSPoint(KSPoint(5, 6)); }, 0.0f, KSRect(), KSPoint(5, 6)},
    };
    for (const Made& c : cases) {
        SCOPED_TRACE(c.name);
        KSNumber* box = c.make();
        // An exact float comparison holds here because each row compares the same float literal it
        // passed in, e.g. 0.83f against 0.83f.
        EXPECT_EQ(box->m_fValue, c.value);
        EXPECT_TRUE(box->m_rect.equals(c.rect));
        EXPECT_EQ(box->m_point.x, c.point.x);
        EXPECT_EQ(box->m_point.y, c.point.y);
        EXPECT_EQ(box->m_nExtra, 0);
        // One reference belongs to the pool, so the test owns nothing and the drain in TearDown
        // frees the box.
        EXPECT_EQ(box->retainCount(), 1u);
        EXPECT_EQ(box->autoreleaseCount(), 1u);
    }
}

TEST_F(KSNumberTest, IntegersComeBackByTruncationUpToTwoToThe24)
{
    EXPECT_EQ(static_cast<int>(KSNumber::numberWithInt(-19)->m_fValue), -19);
    EXPECT_EQ(static_cast<int>(KSNumber::create(49.0f)->m_fValue), 49);
    // 16777217 is two to the 24th plus one, which a float cannot hold; it rounds to 16777216,
    // showing numberWithInt stores through the float.
    EXPECT_EQ(KSNumber::numberWithInt(16777217)->m_fValue, 16777216.0f);
}

// As the rows show, only the float is compared with ==: zero equals negative zero, NaN differs
// from itself, and rectangles and points are ignored because both floats are 0.
TEST_F(KSNumberTest, IsEqualComparesNumbersOnly)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    KSNumber* nanBox = KSNumber::create(nan);
    // A string that reads "3" still differs from a number 3, so the class is checked before any
    // value.
    KSString* text = KSString::create("3");
    struct Case {
        const char* name;
        KSNumber* left;
        const KSObject* right;
        bool equal;
    } cases[] = {
        {"create vs numberWithInt", KSNumber::create(3.0f), KSNumber::numberWithInt(3), true},
        {"create vs numberWithFloat", KSNumber::create(0.83f), KSNumber::numberWithFloat(0.83f), true},
        {"zero vs negative zero", KSNumber::create(0.0f), KSNumber::create(-0.0f), true},
        {"NaN vs itself", nanBox, nanBox, false},
        {"two different rectangles", KSNumber::valueWithKSRect(KSRect(1, 1, 1, 1)),
         KSNumber::valueWithKSRect(KSRect(2, 2, 2, 2)), true},
        {"point vs zero", KSNumber::valueWithKSPoint(KSPoint(7, 8)), KSNumber::create(0.0f), true},
        {"different numbers", KSNumber::create(1.0f), KSNumber::create(2.0f), false},
        {"null", KSNumber::create(0.0f), nullptr, false},
        {"another class", KSNumber::create(3.0f), text, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.left->isEqual(c.right), c.equal);
    }
}

TEST_F(KSNumberTest, CannotBeCopied)
{
    EXPECT_EQ(KSNumber::create(1.0f)->copy(), nullptr);
}

// holder starts at one reference and addObject adds one, so held is at 2; the drain drops the
// pool's, leaving 1, while the box for 50 has only the pool's and is destroyed.
TEST_F(KSNumberTest, DrainDestroysUnheldBoxesAndKeepsHeldOnes)
{
    KSArray* holder = new KSArray();
    KSNumber* held = KSNumber::create(49.0f);
    holder->addObject(held);
    KSNumber::create(50.0f);
    drain();
    // A fresh pool is pushed so the pop in TearDown has a pool to take.
    kestrel::KSPoolManager::sharedPoolManager()->push();
    EXPECT_EQ(held->retainCount(), 1u);
    EXPECT_EQ(held->m_fValue, 49.0f);
    holder->release();
}

} // namespace
