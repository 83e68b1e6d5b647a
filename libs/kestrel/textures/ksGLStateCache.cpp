/*
 * Mirrors the last GL program, blend function, per-unit 2D texture binding, vertex array and
 * enabled vertex attributes in one process-wide record, so each setter makes a GL call only when
 * the value changes. The delete functions reset the matching entry, and ksGLInvalidateStateCache
 * forgets everything when GL state may have changed behind the cache.
 */
#include "textures/ksGLStateCache.h"

#include "math/mxGLMatrix.h"
#include "platform/KSGLFunctions.h"

namespace kestrel {

namespace {

constexpr GLuint kInvalid = static_cast<GLuint>(-1);

struct StateCache {
    // Starting at an impossible value forces the first use of each setting through to GL.
    GLuint program = kInvalid;
    GLenum blendSource = kInvalid;
    GLenum blendDestination = kInvalid;
    GLuint textures[kKSMaxActiveTexture];
    // Starts at 0, on the assumption that the default vertex array is bound, so a first
    // ksGLBindVAO(0) makes no GL call.
    GLuint vertexArray = 0;
    bool position = false;
    bool color = false;
    bool texCoords = false;

    StateCache()
    {
        for (GLuint& texture : textures)
            texture = kInvalid;
    }
};

StateCache& cache()
{
    static StateCache state;
    return state;
}

void ksGLSetBlending(GLenum source, GLenum destination)
{
    // The pair ONE, ZERO just replaces the destination, so blending is switched off instead of
    // set.
    if (source == GL_ONE && destination == GL_ZERO) {
        ksGL().disable(GL_BLEND);
    } else {
        ksGL().enable(GL_BLEND);
        ksGL().blendFunc(source, destination);
    }
}

void switchArray(bool wanted, bool& cached, GLuint location)
{
    if (wanted == cached)
        return;
    if (wanted)
        ksGL().enableVertexAttribArray(location);
    else
        ksGL().disableVertexAttribArray(location);
    cached = wanted;
}

} // namespace

void ksGLUseProgram(GLuint program)
{
    if (program == cache().program)
        return;
    cache().program = program;
    ksGL().useProgram(program);
}

void ksGLDeleteProgram(GLuint program)
{
    // Forgetting the cached name lets a later use of a reused name reach GL.
    if (program == cache().program)
        cache().program = kInvalid;
    ksGL().deleteProgram(program);
}

void ksGLBlendFunc(GLenum source, GLenum destination)
{
    StateCache& state = cache();
    if (source == state.blendSource && destination == state.blendDestination)
        return;
    state.blendSource = source;
    state.blendDestination = destination;
    ksGLSetBlending(source, destination);
}

void ksGLBindTexture2D(GLuint texture)
{
    ksGLBindTexture2DN(0, texture);
}

void ksGLBindTexture2DN(GLuint unit, GLuint texture)
{
    if (unit >= kKSMaxActiveTexture)
        return;
    if (cache().textures[unit] == texture)
        return;
    cache().textures[unit] = texture;
    ksGL().activeTexture(GL_TEXTURE0 + unit);
    ksGL().bindTexture(GL_TEXTURE_2D, texture);
}

void ksGLDeleteTexture(GLuint texture)
{
    if (cache().textures[0] == texture)
        cache().textures[0] = kInvalid;
    ksGL().deleteTextures(1, &texture);
}

void ksGLBindVAO(GLuint vertexArray)
{
    if (cache().vertexArray == vertexArray)
        return;
    cache().vertexArray = vertexArray;
    // The cache is updated even when vertex array objects are unavailable and no call is made.
    if (ksGL().bindVertexArray)
        ksGL().bindVertexArray(vertexArray);
}

void ksGLEnableVertexAttribs(uint32_t flags)
{
    // Attribute enables belong to the bound vertex array, so the default one is bound before the
    // cached flags are applied.
    ksGLBindVAO(0);
    StateCache& state = cache();
    switchArray((flags & kKSVertexAttribFlag_Position) != 0, state.position, kKSVertexAttrib_Position);
    switchArray((flags & kKSVertexAttribFlag_Color) != 0, state.color, kKSVertexAttrib_Color);
    switchArray((flags & kKSVertexAttribFlag_TexCoords) != 0, state.texCoords, kKSVertexAttrib_TexCoords);
}

void ksGLInvalidateStateCache()
{
    mxGLFreeAll();
    cache() = StateCache();
}

void ksGLEnable(uint32_t) {}

void ksSetProjectionMatrixDirty() {}

void ksDrawFree() {}

} // namespace kestrel
