#pragma once

#include "platform/KSGL.h"

#include <cstdint>

namespace kestrel {

// Vertex attribute locations shared by every program.
enum ksVertexAttrib : GLuint {
    kKSVertexAttrib_Position = 0,
    kKSVertexAttrib_Color = 1,
    kKSVertexAttrib_TexCoords = 2,
};

// Flags for ksGLEnableVertexAttribs.
enum ksVertexAttribFlag : uint32_t {
    kKSVertexAttribFlag_None = 0,
    kKSVertexAttribFlag_Position = 1 << 0,
    kKSVertexAttribFlag_Color = 1 << 1,
    kKSVertexAttribFlag_TexCoords = 1 << 2,
    kKSVertexAttribFlag_PosColorTex = kKSVertexAttribFlag_Position | kKSVertexAttribFlag_Color |
                                      kKSVertexAttribFlag_TexCoords,
};

constexpr int kKSMaxActiveTexture = 16;

// Process-wide cache of GL state: a request equal to the cached value makes
// no GL call. It starts (and is reset to) invalid, so the first request of
// each kind always reaches GL. Main thread only.
void ksGLUseProgram(GLuint program);
void ksGLDeleteProgram(GLuint program);
// (GL_ONE, GL_ZERO) switches blending off instead of setting the pair.
void ksGLBlendFunc(GLenum source, GLenum destination);
void ksGLBindTexture2D(GLuint texture);
void ksGLBindTexture2DN(GLuint unit, GLuint texture);
// Forgets the texture on unit 0 only.
void ksGLDeleteTexture(GLuint texture);
void ksGLBindVAO(GLuint vertexArray);
// Unbinds any vertex array object first, then switches the three arrays.
void ksGLEnableVertexAttribs(uint32_t flags);
// Frees the matrix stacks and resets the cache without any GL call.
void ksGLInvalidateStateCache();
// Server state is not tracked here.
void ksGLEnable(uint32_t flags);
void ksSetProjectionMatrixDirty();
// No primitives are drawn: nothing to free.
void ksDrawFree();

} // namespace kestrel
