#pragma once

#include "platform/KSGL.h"

namespace kestrel {

// Every GL entry point the rendering code calls, in one table. Tests swap an
// entry for a counting wrapper and put the original back; the extension
// entries (vertex array objects, buffer mapping) are null where the driver
// lacks them and callers then take the plain path.
struct KSGLFunctions {
    // State.
    void (*enable)(GLenum cap);
    void (*disable)(GLenum cap);
    void (*blendFunc)(GLenum source, GLenum destination);
    void (*pixelStorei)(GLenum name, GLint value);
    GLenum (*getError)();
    void (*getIntegerv)(GLenum name, GLint* values);
    // Programs and shaders.
    GLuint (*createProgram)();
    void (*deleteProgram)(GLuint program);
    void (*useProgram)(GLuint program);
    void (*attachShader)(GLuint program, GLuint shader);
    void (*bindAttribLocation)(GLuint program, GLuint index, const GLchar* name);
    void (*linkProgram)(GLuint program);
    void (*getProgramiv)(GLuint program, GLenum name, GLint* value);
    void (*getProgramInfoLog)(GLuint program, GLsizei size, GLsizei* length, GLchar* log);
    GLint (*getUniformLocation)(GLuint program, const GLchar* name);
    GLuint (*createShader)(GLenum type);
    void (*deleteShader)(GLuint shader);
    void (*shaderSource)(GLuint shader, GLsizei count, const GLchar* const* sources, const GLint* lengths);
    void (*compileShader)(GLuint shader);
    void (*getShaderiv)(GLuint shader, GLenum name, GLint* value);
    void (*getShaderInfoLog)(GLuint shader, GLsizei size, GLsizei* length, GLchar* log);
    void (*uniform1i)(GLint location, GLint value);
    void (*uniform1f)(GLint location, GLfloat value);
    void (*uniform4f)(GLint location, GLfloat x, GLfloat y, GLfloat z, GLfloat w);
    void (*uniform4fv)(GLint location, GLsizei count, const GLfloat* values);
    void (*uniformMatrix4fv)(GLint location, GLsizei count, GLboolean transpose, const GLfloat* values);
    // Textures.
    void (*activeTexture)(GLenum unit);
    void (*bindTexture)(GLenum target, GLuint texture);
    void (*genTextures)(GLsizei count, GLuint* textures);
    void (*deleteTextures)(GLsizei count, const GLuint* textures);
    void (*texParameteri)(GLenum target, GLenum name, GLint value);
    void (*texImage2D)(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                       GLint border, GLenum format, GLenum type, const void* pixels);
    void (*compressedTexImage2D)(GLenum target, GLint level, GLenum internalFormat, GLsizei width,
                                 GLsizei height, GLint border, GLsizei size, const void* data);
    // Buffers, attributes and drawing.
    void (*genBuffers)(GLsizei count, GLuint* buffers);
    void (*deleteBuffers)(GLsizei count, const GLuint* buffers);
    void (*bindBuffer)(GLenum target, GLuint buffer);
    void (*bufferData)(GLenum target, GLsizeiptr size, const void* data, GLenum usage);
    void (*bufferSubData)(GLenum target, GLintptr offset, GLsizeiptr size, const void* data);
    void (*enableVertexAttribArray)(GLuint index);
    void (*disableVertexAttribArray)(GLuint index);
    void (*vertexAttribPointer)(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride,
                                const void* pointer);
    void (*drawElements)(GLenum mode, GLsizei count, GLenum type, const void* indices);
    void (*drawArrays)(GLenum mode, GLint first, GLsizei count);
    // Extensions; may be null.
    void (*bindVertexArray)(GLuint array);
    void (*genVertexArrays)(GLsizei count, GLuint* arrays);
    void (*deleteVertexArrays)(GLsizei count, const GLuint* arrays);
    void* (*mapBuffer)(GLenum target, GLenum access);
    GLboolean (*unmapBuffer)(GLenum target);
};

// The process-wide table, filled on first use.
KSGLFunctions& ksGL();

// Puts a table in place that reaches no driver: every call does nothing,
// names count up, shaders compile and programs link. For runs that never
// show a frame; textures then keep their sizes without their pixels.
// False puts back the table that was in place before.
void ksUseOfflineGL(bool offline = true);
bool ksIsOfflineGL();

} // namespace kestrel
