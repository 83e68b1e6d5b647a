/*
 * Provides a GL table that draws nothing, for running without a GL context. `ksUseOfflineGL(true)`
 * saves the live table from `ksGL()` and overwrites it with stubs. `ksUseOfflineGL(false)` copies
 * the saved table back. The stubs report success everywhere: no errors, shaders that compile,
 * programs that link and empty logs. They also hand out distinct object names, so code that checks
 * results keeps running.
 */
#include "platform/KSGLFunctions.h"

namespace kestrel {

namespace {

// Large enough for any picture the game ships.
constexpr GLint kOfflineMaxTextureSize = 16384;

bool s_offline = false;
KSGLFunctions s_online{};
// One counter serves programs, shaders, textures and buffers, so no two objects of any kind share
// a name. The counter starts at 1, which keeps 0 free as GL's "no object" value. It is not reset
// when leaving offline mode.
GLuint s_nextName = 1;

GLuint nextName()
{
    return s_nextName++;
}

void names(GLsizei count, GLuint* out)
{
    // Fills only `count` entries, and does nothing for a null array or a count of zero or less.
    for (GLsizei i = 0; out && i < count; ++i)
        out[i] = nextName();
}

void getInteger(GLenum name, GLint* values)
{
    if (values)
        *values = name == GL_MAX_TEXTURE_SIZE ? kOfflineMaxTextureSize : 0;
}

void getStatus(GLuint, GLenum, GLint* value)
{
    // Used for both shader and program queries: any parameter, including compile and link status,
    // reads as `GL_TRUE`.
    if (value)
        *value = GL_TRUE;
}

void getLog(GLuint, GLsizei size, GLsizei* length, GLchar* log)
{
    if (length)
        *length = 0;
    if (log && size > 0)
        log[0] = '\0';
}

KSGLFunctions offlineTable()
{
    KSGLFunctions gl{};
    gl.enable = [](GLenum) {};
    gl.disable = [](GLenum) {};
    gl.blendFunc = [](GLenum, GLenum) {};
    gl.pixelStorei = [](GLenum, GLint) {};
    gl.getError = []() -> GLenum { return GL_NO_ERROR; };
    gl.getIntegerv = getInteger;
    gl.createProgram = nextName;
    gl.deleteProgram = [](GLuint) {};
    gl.useProgram = [](GLuint) {};
    gl.attachShader = [](GLuint, GLuint) {};
    gl.bindAttribLocation = [](GLuint, GLuint, const GLchar*) {};
    gl.linkProgram = [](GLuint) {};
    gl.getProgramiv = getStatus;
    gl.getProgramInfoLog = getLog;
    // -1 is GL's value for a uniform that does not exist, and setting a uniform at -1 is a no-op.
    gl.getUniformLocation = [](GLuint, const GLchar*) -> GLint { return -1; };
    gl.createShader = [](GLenum) { return nextName(); };
    gl.deleteShader = [](GLuint) {};
    gl.shaderSource = [](GLuint, GLsizei, const GLchar* const*, const GLint*) {};
    gl.compileShader = [](GLuint) {};
    gl.getShaderiv = getStatus;
    gl.getShaderInfoLog = getLog;
    gl.uniform1i = [](GLint, GLint) {};
    gl.uniform1f = [](GLint, GLfloat) {};
    gl.uniform4f = [](GLint, GLfloat, GLfloat, GLfloat, GLfloat) {};
    gl.uniform4fv = [](GLint, GLsizei, const GLfloat*) {};
    gl.uniformMatrix4fv = [](GLint, GLsizei, GLboolean, const GLfloat*) {};
    gl.activeTexture = [](GLenum) {};
    gl.bindTexture = [](GLenum, GLuint) {};
    gl.genTextures = names;
    gl.deleteTextures = [](GLsizei, const GLuint*) {};
    gl.texParameteri = [](GLenum, GLenum, GLint) {};
    gl.texImage2D = [](GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*) {};
    gl.compressedTexImage2D = [](GLenum, GLint, GLenum, GLsizei, GLsizei, GLint, GLsizei, const void*) {};
    gl.genBuffers = names;
    gl.deleteBuffers = [](GLsizei, const GLuint*) {};
    gl.bindBuffer = [](GLenum, GLuint) {};
    gl.bufferData = [](GLenum, GLsizeiptr, const void*, GLenum) {};
    gl.bufferSubData = [](GLenum, GLintptr, GLsizeiptr, const void*) {};
    gl.enableVertexAttribArray = [](GLuint) {};
    gl.disableVertexAttribArray = [](GLuint) {};
    gl.vertexAttribPointer = [](GLuint, GLint, GLenum, GLboolean, GLsizei, const void*) {};
    gl.drawElements = [](GLenum, GLsizei, GLenum, const void*) {};
    gl.drawArrays = [](GLenum, GLint, GLsizei) {};
    // No vertex array objects and no buffer mapping: callers take the plain path.
    return gl;
}

} // namespace

void ksUseOfflineGL(bool offline)
{
    // Repeating the current mode does nothing. This matters because a second `true` would
    // otherwise overwrite `s_online` with the stub table, and the real table could never be
    // restored.
    if (offline == s_offline)
        return;
    if (offline) {
        // Calling `ksGL()` here builds the real table first if it has not been built yet, so the
        // saved copy is always the live one.
        s_online = ksGL();
        ksGL() = offlineTable();
    } else {
        ksGL() = s_online;
    }
    s_offline = offline;
}

bool ksIsOfflineGL()
{
    return s_offline;
}

} // namespace kestrel
