/*
 * Counts GL calls made through the engine's function table. The constructor saves the whole table
 * in the static s_original, clears the counts, and swaps chosen entries for wrappers that add one
 * to the count under the entry's name and then call the saved function. Entries not assigned here
 * keep their original function and are not counted. The counts can be read by name or as a total
 * and cleared mid-test, and the destructor copies the saved table back. The saved table and the
 * counts are static, so every instance shares them.
 */
#include "GLCallCounter.h"

using kestrel::KSGLFunctions;
using kestrel::ksGL;

KSGLFunctions GLCallCounter::s_original{};
std::map<std::string, int> GLCallCounter::s_counts;

namespace {

// Turns the argument into a string, so COUNT(enable) adds one to s_counts["enable"] and the key
// matches the table entry's name.
#define COUNT(name) ++GLCallCounter::s_counts[#name]

} // namespace

GLCallCounter::GLCallCounter()
{
    // The table is saved before any entry is replaced, so each wrapper forwards to the function
    // that was there before.
    s_original = ksGL();
    s_counts.clear();
    KSGLFunctions& gl = ksGL();
    // These lambdas capture nothing and reach the counts and saved functions only through the
    // statics.
    gl.enable = [](GLenum cap) { COUNT(enable); s_original.enable(cap); };
    gl.disable = [](GLenum cap) { COUNT(disable); s_original.disable(cap); };
    gl.blendFunc = [](GLenum s, GLenum d) { COUNT(blendFunc); s_original.blendFunc(s, d); };
    gl.useProgram = [](GLuint p) { COUNT(useProgram); s_original.useProgram(p); };
    gl.activeTexture = [](GLenum u) { COUNT(activeTexture); s_original.activeTexture(u); };
    gl.bindTexture = [](GLenum t, GLuint n) { COUNT(bindTexture); s_original.bindTexture(t, n); };
    gl.genTextures = [](GLsizei c, GLuint* n) { COUNT(genTextures); s_original.genTextures(c, n); };
    gl.deleteTextures = [](GLsizei c, const GLuint* n) { COUNT(deleteTextures); s_original.deleteTextures(c, n); };
    gl.texImage2D = [](GLenum t, GLint l, GLint i, GLsizei w, GLsizei h, GLint b, GLenum f, GLenum ty,
                       const void* p) {
        COUNT(texImage2D);
        s_original.texImage2D(t, l, i, w, h, b, f, ty, p);
    };
    gl.pixelStorei = [](GLenum n, GLint v) { COUNT(pixelStorei); s_original.pixelStorei(n, v); };
    gl.enableVertexAttribArray = [](GLuint i) { COUNT(enableVertexAttribArray); s_original.enableVertexAttribArray(i); };
    gl.disableVertexAttribArray = [](GLuint i) {
        COUNT(disableVertexAttribArray);
        s_original.disableVertexAttribArray(i);
    };
    gl.bindVertexArray = [](GLuint a) { COUNT(bindVertexArray); s_original.bindVertexArray(a); };
    gl.bindBuffer = [](GLenum t, GLuint b) { COUNT(bindBuffer); s_original.bindBuffer(t, b); };
    gl.bufferData = [](GLenum t, GLsizeiptr s, const void* d, GLenum u) {
        COUNT(bufferData);
        s_original.bufferData(t, s, d, u);
    };
    gl.mapBuffer = [](GLenum t, GLenum a) -> void* {
        COUNT(mapBuffer);
        return s_original.mapBuffer(t, a);
    };
    gl.drawElements = [](GLenum m, GLsizei c, GLenum t, const void* i) {
        COUNT(drawElements);
        s_original.drawElements(m, c, t, i);
    };
    gl.uniformMatrix4fv = [](GLint l, GLsizei c, GLboolean t, const GLfloat* v) {
        COUNT(uniformMatrix4fv);
        s_original.uniformMatrix4fv(l, c, t, v);
    };
    gl.uniform4fv = [](GLint l, GLsizei c, const GLfloat* v) { COUNT(uniform4fv); s_original.uniform4fv(l, c, v); };
}

GLCallCounter::~GLCallCounter()
{
    // Copies the whole saved table back, which undoes every wrapper at once.
    ksGL() = s_original;
}

int GLCallCounter::operator[](const std::string& name) const
{
    // Uses find rather than the map's operator[], so asking about a call that never happened
    // returns 0 and adds no entry.
    auto found = s_counts.find(name);
    return found == s_counts.end() ? 0 : found->second;
}

// Sums every counted call, so it is zero only when no wrapped entry was called since the last
// clear.
int GLCallCounter::total() const
{
    int sum = 0;
    for (const auto& entry : s_counts)
        sum += entry.second;
    return sum;
}

void GLCallCounter::reset()
{
    s_counts.clear();
}
