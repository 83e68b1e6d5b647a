/*
 * Keeps three matrix stacks (modelview, projection and texture) in one static set, in the manner
 * of GL: a mode picks the current stack, and push, load, multiply and translate work on its top.
 * The stacks are built on first use with an identity on each and modelview current. Freeing them
 * resets that state, so the next call other than pop builds them again.
 */
#include "math/mxGLMatrix.h"

#include "math/mxAssert.h"

namespace kestrel {
namespace {

struct MatrixStacks {
    mx_mat4_stack modelview{};
    mx_mat4_stack projection{};
    mx_mat4_stack texture{};
    // Points at one of the three stacks, or is null before first use and after mxGLFreeAll.
    mx_mat4_stack* current = nullptr;
    bool initialized = false;
};

MatrixStacks g_stacks;

void pushIdentity(mx_mat4_stack* stack)
{
    mxMat4 identity;
    mxMat4Identity(&identity);
    mx_mat4_stack_push(stack, &identity);
}

void lazyInitialize()
{
    if (g_stacks.initialized) {
        return;
    }
    mx_mat4_stack_initialize(&g_stacks.modelview);
    mx_mat4_stack_initialize(&g_stacks.projection);
    mx_mat4_stack_initialize(&g_stacks.texture);
    // Every fresh start, including the first after mxGLFreeAll, makes modelview the current mode
    // again.
    g_stacks.current = &g_stacks.modelview;
    g_stacks.initialized = true;
    pushIdentity(&g_stacks.modelview);
    pushIdentity(&g_stacks.projection);
    pushIdentity(&g_stacks.texture);
}

mx_mat4_stack* stackForMode(unsigned int mode)
{
    switch (mode) {
    case MX_GL_MODELVIEW:
        return &g_stacks.modelview;
    case MX_GL_PROJECTION:
        return &g_stacks.projection;
    case MX_GL_TEXTURE:
        return &g_stacks.texture;
    // Any other value gives null: mxGLMatrixMode asserts on it, while mxGLGetMatrix and
    // mxGLGetStack pass it through as nothing.
    default:
        return nullptr;
    }
}

// The current top; a stack popped down to nothing gets a fresh identity so
// that no operation touches a missing top.
mxMat4* currentTop()
{
    // Never null here, because every caller runs lazyInitialize first.
    mx_mat4_stack* stack = g_stacks.current;
    if (stack->top == nullptr) {
        pushIdentity(stack);
    }
    return stack->top;
}

} // namespace

void mxGLMatrixMode(unsigned int mode)
{
    lazyInitialize();
    mx_mat4_stack* stack = stackForMode(mode);
    MX_ASSERT(stack != nullptr, "Invalid matrix mode specified");
    g_stacks.current = stack;
}

void mxGLPushMatrix()
{
    lazyInitialize();
    // Copy first: the push may move the block the top lives in.
    const mxMat4 top = *currentTop();
    mx_mat4_stack_push(g_stacks.current, &top);
}

void mxGLPopMatrix()
{
    // Pop alone does not build the stacks; popping the last matrix leaves a null top, which the
    // next currentTop refills with an identity.
    MX_ASSERT(g_stacks.initialized, "Cannot Pop empty matrix stack");
    mx_mat4_stack_pop(g_stacks.current);
}

void mxGLLoadIdentity()
{
    lazyInitialize();
    mxMat4Identity(currentTop());
}

void mxGLMultMatrix(const mxMat4* matrix)
{
    lazyInitialize();
    mxMat4* top = currentTop();
    // The product is written back into the top itself, so successive calls accumulate on it.
    mxMat4Multiply(top, top, matrix);
}

void mxGLTranslatef(float x, float y, float z)
{
    // Creating the stacks here too costs nothing and removes a null top.
    lazyInitialize();
    mxMat4 translation;
    mxMat4Translation(&translation, x, y, z);
    mxMat4* top = currentTop();
    mxMat4Multiply(top, top, &translation);
}

void mxGLGetMatrix(unsigned int mode, mxMat4* out)
{
    lazyInitialize();
    const mx_mat4_stack* stack = stackForMode(mode);
    // An unknown mode or an empty stack leaves out untouched, so callers should give it a value
    // beforehand.
    if (stack != nullptr && stack->top != nullptr) {
        *out = *stack->top;
    }
}

void mxGLFreeAll()
{
    // After this, pop asserts, and any other call rebuilds all three stacks with identities.
    mx_mat4_stack_release(&g_stacks.modelview);
    mx_mat4_stack_release(&g_stacks.projection);
    mx_mat4_stack_release(&g_stacks.texture);
    g_stacks.initialized = false;
    g_stacks.current = nullptr;
}

const mx_mat4_stack* mxGLGetStack(unsigned int mode)
{
    // Null before first use or after mxGLFreeAll, even for a valid mode.
    return g_stacks.initialized ? stackForMode(mode) : nullptr;
}

} // namespace kestrel
