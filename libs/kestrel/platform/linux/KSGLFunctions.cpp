/*
 * Builds one process-wide table of GL entry points, which the rest of the engine calls through
 * `ksGL()`. Core GLES functions are taken directly from the linked library. Vertex-array-object
 * and buffer-mapping functions come from OES extensions looked up at run time. The table is filled
 * on the first `ksGL()` call. Because `ksGL()` returns a reference, the offline GL code can
 * overwrite the whole table and later restore it.
 */
#include "platform/KSGLFunctions.h"

#include <EGL/egl.h>

namespace kestrel {

namespace {

template <typename Function>
Function extension(const char* name)
{
    // `eglGetProcAddress` gives null for an unknown name, and the cast keeps that null, so a
    // missing extension shows up as a null pointer in the table.
    return reinterpret_cast<Function>(eglGetProcAddress(name));
}

KSGLFunctions makeTable()
{
    KSGLFunctions gl{};
    gl.enable = glEnable;
    gl.disable = glDisable;
    gl.blendFunc = glBlendFunc;
    gl.pixelStorei = glPixelStorei;
    gl.getError = glGetError;
    gl.getIntegerv = glGetIntegerv;
    gl.createProgram = glCreateProgram;
    gl.deleteProgram = glDeleteProgram;
    gl.useProgram = glUseProgram;
    gl.attachShader = glAttachShader;
    gl.bindAttribLocation = glBindAttribLocation;
    gl.linkProgram = glLinkProgram;
    gl.getProgramiv = glGetProgramiv;
    gl.getProgramInfoLog = glGetProgramInfoLog;
    gl.getUniformLocation = glGetUniformLocation;
    gl.createShader = glCreateShader;
    gl.deleteShader = glDeleteShader;
    gl.shaderSource = glShaderSource;
    gl.compileShader = glCompileShader;
    gl.getShaderiv = glGetShaderiv;
    gl.getShaderInfoLog = glGetShaderInfoLog;
    gl.uniform1i = glUniform1i;
    gl.uniform1f = glUniform1f;
    gl.uniform4f = glUniform4f;
    gl.uniform4fv = glUniform4fv;
    gl.uniformMatrix4fv = glUniformMatrix4fv;
    gl.activeTexture = glActiveTexture;
    gl.bindTexture = glBindTexture;
    gl.genTextures = glGenTextures;
    gl.deleteTextures = glDeleteTextures;
    gl.texParameteri = glTexParameteri;
    gl.texImage2D = glTexImage2D;
    gl.compressedTexImage2D = glCompressedTexImage2D;
    gl.genBuffers = glGenBuffers;
    gl.deleteBuffers = glDeleteBuffers;
    gl.bindBuffer = glBindBuffer;
    gl.bufferData = glBufferData;
    gl.bufferSubData = glBufferSubData;
    gl.enableVertexAttribArray = glEnableVertexAttribArray;
    gl.disableVertexAttribArray = glDisableVertexAttribArray;
    gl.vertexAttribPointer = glVertexAttribPointer;
    gl.drawElements = glDrawElements;
    gl.drawArrays = glDrawArrays;
    // Each group is all present or all null, so callers only need to test one pointer, such as
    // `bindVertexArray` or `mapBuffer`, before taking the extension path.
    gl.bindVertexArray = extension<PFNGLBINDVERTEXARRAYOESPROC>("glBindVertexArrayOES");
    gl.genVertexArrays = extension<PFNGLGENVERTEXARRAYSOESPROC>("glGenVertexArraysOES");
    gl.deleteVertexArrays = extension<PFNGLDELETEVERTEXARRAYSOESPROC>("glDeleteVertexArraysOES");
    gl.mapBuffer = extension<PFNGLMAPBUFFEROESPROC>("glMapBufferOES");
    gl.unmapBuffer = extension<PFNGLUNMAPBUFFEROESPROC>("glUnmapBufferOES");
    // One missing piece makes the whole set unusable.
    if (!gl.bindVertexArray || !gl.genVertexArrays || !gl.deleteVertexArrays)
        gl.bindVertexArray = nullptr, gl.genVertexArrays = nullptr, gl.deleteVertexArrays = nullptr;
    if (!gl.mapBuffer || !gl.unmapBuffer)
        gl.mapBuffer = nullptr, gl.unmapBuffer = nullptr;
    return gl;
}

} // namespace

KSGLFunctions& ksGL()
{
    // Built once, on first use, and returned by reference so that `ksUseOfflineGL` can swap its
    // contents in place.
    static KSGLFunctions table = makeTable();
    return table;
}

} // namespace kestrel
