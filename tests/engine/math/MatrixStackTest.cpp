/*
 * Tests the GL-style matrix stacks: one stack each for modelview, projection and texture, chosen
 * by the matrix mode and created with an identity on first use. Pushes copy the top, multiplies
 * and translates change the top in place, and pops restore the matrix below. The fixture frees all
 * stacks before and after each test, so every test starts with none. A last group drives the raw
 * stack directly to check its growth schedule and the fatal errors for misuse.
 */
#include "math/mxGLMatrix.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace kestrel;

namespace {

mxMat4 identity()
{
    mxMat4 m;
    return *mxMat4Identity(&m);
}

mxMat4 translation(float x, float y, float z)
{
    mxMat4 m;
    return *mxMat4Translation(&m, x, y, z);
}

bool sameMatrix(const mxMat4& a, const mxMat4& b)
{
    for (int i = 0; i < 16; ++i) {
        if (a.mat[i] != b.mat[i]) {
            return false;
        }
    }
    return true;
}

// Copies the top of the given mode's stack into a zeroed matrix.
mxMat4 top(unsigned int mode)
{
    mxMat4 out{};
    mxGLGetMatrix(mode, &out);
    return out;
}

class MatrixStack : public testing::Test {
protected:
    void SetUp() override { mxGLFreeAll(); }
    void TearDown() override { mxGLFreeAll(); }
};

} // namespace

TEST_F(MatrixStack, FirstPushCreatesStacksWithIdentities)
{
    EXPECT_EQ(mxGLGetStack(MX_GL_MODELVIEW), nullptr);
    mxGLPushMatrix();
    // The push duplicated the modelview identity, while the other two stacks hold just their first
    // identity.
    EXPECT_EQ(mxGLGetStack(MX_GL_MODELVIEW)->item_count, 2);
    EXPECT_EQ(mxGLGetStack(MX_GL_PROJECTION)->item_count, 1);
    EXPECT_EQ(mxGLGetStack(MX_GL_TEXTURE)->item_count, 1);
    EXPECT_TRUE(sameMatrix(top(MX_GL_MODELVIEW), identity()));
    EXPECT_TRUE(sameMatrix(top(MX_GL_TEXTURE), identity()));
}

TEST_F(MatrixStack, PushMultiplyPopRestores)
{
    mxGLMatrixMode(MX_GL_MODELVIEW);
    mxGLLoadIdentity();
    mxGLTranslatef(10, 0, 0);
    mxGLPushMatrix();
    const mxMat4 scale{{2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
    mxGLMultMatrix(&scale);
    mxGLTranslatef(1, 1, 0);

    mxMat4 expected = translation(10, 0, 0);
    mxMat4Multiply(&expected, &expected, &scale);
    mxMat4 step = translation(1, 1, 0);
    mxMat4Multiply(&expected, &expected, &step);
    EXPECT_TRUE(sameMatrix(top(MX_GL_MODELVIEW), expected));
    // 10 plus the scaled step 2*1 gives 12.
    EXPECT_EQ(top(MX_GL_MODELVIEW).mat[12], 12.0f);

    mxGLPopMatrix();
    EXPECT_TRUE(sameMatrix(top(MX_GL_MODELVIEW), translation(10, 0, 0)));
    EXPECT_EQ(mxGLGetStack(MX_GL_MODELVIEW)->item_count, 1);
}

TEST_F(MatrixStack, ModesSelectIndependentStacks)
{
    const mxMat4 p = translation(1, 2, 3);
    mxGLMatrixMode(MX_GL_PROJECTION);
    mxGLLoadIdentity();
    mxGLMultMatrix(&p);
    EXPECT_TRUE(sameMatrix(top(MX_GL_PROJECTION), p));
    EXPECT_TRUE(sameMatrix(top(MX_GL_MODELVIEW), identity()));

    mxMat4 untouched = translation(9, 9, 9);
    // This value is not one of the accepted modes, as the death test below shows, so the output is
    // left as it was.
    mxGLGetMatrix(0x1703, &untouched);
    EXPECT_TRUE(sameMatrix(untouched, translation(9, 9, 9)));
}

TEST_F(MatrixStack, GrowsAtTheThirtiethMatrixAndKeepsContents)
{
    mxGLMatrixMode(MX_GL_MODELVIEW);
    for (int i = 1; i <= 28; ++i) {
        mxGLTranslatef(1, 0, 0);
        mxGLPushMatrix();
    }
    const mx_mat4_stack* stack = mxGLGetStack(MX_GL_MODELVIEW);
    EXPECT_EQ(stack->item_count, 29);
    // Starting from one identity, 28 pushes give 29 items in a 30-slot block.
    EXPECT_EQ(stack->capacity, 30);
    const mxMat4 before = top(MX_GL_MODELVIEW);

    mxGLPushMatrix();
    EXPECT_EQ(stack->item_count, 30);
    // The push that fills the 30th slot grows the block to 80 and keeps the old matrices.
    EXPECT_EQ(stack->capacity, 80);
    EXPECT_TRUE(sameMatrix(top(MX_GL_MODELVIEW), before));

    // Stack now holds translations 1, 2, ..., 28, 28, 28 from the bottom.
    for (int count = 29; count >= 1; --count) {
        mxGLPopMatrix();
        // With count items left, the top is translation count, except for the last three copies,
        // which all hold 28.
        ASSERT_EQ(top(MX_GL_MODELVIEW).mat[12], static_cast<float>(std::min(count, 28)))
            << "with " << count << " left";
    }
}

TEST_F(MatrixStack, FreeAllThenLoadIdentityRecreatesStacks)
{
    mxGLMatrixMode(MX_GL_PROJECTION);
    mxGLPushMatrix();
    mxGLFreeAll();
    EXPECT_EQ(mxGLGetStack(MX_GL_PROJECTION), nullptr);

    // Loading an identity with no stacks recreates all three and selects modelview again.
    mxGLLoadIdentity();
    for (unsigned int mode : {MX_GL_MODELVIEW, MX_GL_PROJECTION, MX_GL_TEXTURE}) {
        EXPECT_EQ(mxGLGetStack(mode)->item_count, 1);
    }
    // Modelview is selected again.
    mxGLTranslatef(5, 0, 0);
    EXPECT_EQ(top(MX_GL_MODELVIEW).mat[12], 5.0f);
    EXPECT_TRUE(sameMatrix(top(MX_GL_PROJECTION), identity()));
}

TEST_F(MatrixStack, EmptiedStackGetsAFreshIdentityBeforeUse)
{
    mxGLMatrixMode(MX_GL_TEXTURE);
    // Popping the texture stack's only matrix leaves it empty, so reading it leaves the output
    // unchanged.
    mxGLPopMatrix();
    mxMat4 untouched = translation(9, 9, 9);
    mxGLGetMatrix(MX_GL_TEXTURE, &untouched);
    EXPECT_TRUE(sameMatrix(untouched, translation(9, 9, 9)));

    // A translate on the empty stack first pushes a fresh identity, so the top is a translation by
    // 3 alone.
    mxGLTranslatef(3, 0, 0);
    EXPECT_EQ(mxGLGetStack(MX_GL_TEXTURE)->item_count, 1);
    EXPECT_EQ(top(MX_GL_TEXTURE).mat[12], 3.0f);
}

TEST(MatrixStackPrimitives, GrowthSchedule)
{
    mx_mat4_stack stack;
    mx_mat4_stack_initialize(&stack);
    EXPECT_EQ(stack.top, nullptr);
    struct Step {
        int pushes;
        int capacity;
    } steps[] = {{29, 30}, {30, 80}, {79, 80}, {80, 130}};
    int pushed = 0;
    for (const Step& step : steps) {
        while (pushed < step.pushes) {
            ++pushed;
            const mxMat4 m = translation(static_cast<float>(pushed), 0, 0);
            ASSERT_TRUE(mx_mat4_stack_push(&stack, &m));
        }
        EXPECT_EQ(stack.capacity, step.capacity) << pushed;
        EXPECT_EQ(stack.top->mat[12], static_cast<float>(pushed));
        // The first matrix pushed survives every regrowth.
        EXPECT_EQ(stack.block[0].mat[12], 1.0f);
    }
    mx_mat4_stack_release(&stack);
    EXPECT_EQ(stack.block, nullptr);
    EXPECT_EQ(stack.capacity, 0);
}

TEST(MatrixStackDeathTest, MisuseIsFatal)
{
    mxGLFreeAll();
    EXPECT_DEATH(mxGLPopMatrix(), "Cannot Pop empty matrix stack");
    // Popping with no stacks and selecting an unknown mode both abort with these messages.
    EXPECT_DEATH(mxGLMatrixMode(0x1703), "Invalid matrix mode specified");

    mx_mat4_stack stack;
    mx_mat4_stack_initialize(&stack);
    EXPECT_DEATH(mx_mat4_stack_pop(&stack), "Cannot pop an empty stack");
    mx_mat4_stack_release(&stack);
}
