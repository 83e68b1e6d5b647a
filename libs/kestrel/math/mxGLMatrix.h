#pragma once

#include "math/mxMat4.h"
#include "math/mxMat4Stack.h"

namespace kestrel {

// GL fixed-function matrix modes.
constexpr unsigned int MX_GL_MODELVIEW = 0x1700;
constexpr unsigned int MX_GL_PROJECTION = 0x1701;
constexpr unsigned int MX_GL_TEXTURE = 0x1702;

// Three in-memory matrix stacks standing in for the fixed-function ones. Every
// operation but mxGLPopMatrix and mxGLTranslatef creates the stacks on first
// use, each holding one identity, with modelview selected. Main thread only.

// Any other mode is a fatal assertion.
void mxGLMatrixMode(unsigned int mode);
void mxGLPushMatrix();
// Fatal assertion when the stacks do not exist.
void mxGLPopMatrix();
void mxGLLoadIdentity();
// current top := current top x matrix.
void mxGLMultMatrix(const mxMat4* matrix);
// current top := current top x translation(x, y, z).
void mxGLTranslatef(float x, float y, float z);
// Copies the top of the mode's stack; an unknown mode leaves out untouched.
void mxGLGetMatrix(unsigned int mode, mxMat4* out);
void mxGLFreeAll();

// The mode's stack for inspection; null for an unknown mode or while the
// stacks do not exist.
const mx_mat4_stack* mxGLGetStack(unsigned int mode);

} // namespace kestrel
