/*
 * Checks that the engine's cached GL wrappers send a call to GL only when the requested state
 * differs from what they last recorded. The tests cover programs, texture binding per unit,
 * blending, vertex attributes, vertex array objects and per-program uniforms. Each test builds its
 * GL objects first and only then creates a GLCallCounter, so only the calls under test are
 * counted. Counts are read by table entry name. Further tests check that all eight built-in shader
 * programs link and survive a purge of the shader cache, and that a failed compile stops the
 * process.
 */
#include "GLCallCounter.h"
#include "TextureFixture.h"

#include "textures/KSGLProgram.h"
#include "textures/KSShaderCache.h"
#include "textures/ksShaders.h"

using namespace kestrel;

namespace {

using GLStateCache = TextureFixture;

TEST_F(GLStateCache, RepeatedRequestsCostOneCall)
{
    GLuint textures[2] = {};
    glGenTextures(2, textures);
    KSGLProgram* program = KSShaderCache::sharedShaderCache()->programForKey(kKSShader_PositionColor);
    // Clears the recorded state so the first request below must reach GL, while the texture
    // creation and program fetch above stay uncounted.
    ksGLInvalidateStateCache();
    GLCallCounter calls;

    ksGLUseProgram(program->getProgram());
    ksGLUseProgram(program->getProgram());
    ksGLBindTexture2D(textures[0]);
    ksGLBindTexture2D(textures[0]);
    ksGLBindTexture2DN(1, textures[0]);
    ksGLBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    ksGLBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    ksGLEnableVertexAttribs(kKSVertexAttribFlag_PosColorTex);
    ksGLEnableVertexAttribs(kKSVertexAttribFlag_PosColorTex);
    EXPECT_EQ(calls["useProgram"], 1);
    // Unit 1 has its own record, so binding the same texture there still costs a call.
    EXPECT_EQ(calls["bindTexture"], 2) << "unit 0 once, unit 1 once";
    EXPECT_EQ(calls["blendFunc"], 1);
    // The combined flag covers three attributes, each enabled once; the repeated request adds
    // nothing.
    EXPECT_EQ(calls["enableVertexAttribArray"], 3);

    // Opaque blending is switched off, not set; the next pair switches it on.
    calls.reset();
    ksGLBlendFunc(GL_ONE, GL_ZERO);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    ksGLBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(calls["disable"], 1);
    // The opaque pair costs one disable and no blendFunc; the blended pair then costs one
    // blendFunc.
    EXPECT_EQ(calls["blendFunc"], 1);

    // Deleting forgets unit 0 only; invalidating forgets everything without GL.
    calls.reset();
    ksGLDeleteTexture(textures[1]);
    ksGLBindTexture2D(textures[0]);
    EXPECT_EQ(calls["bindTexture"], 0) << "another texture was deleted";
    ksGLDeleteTexture(textures[0]);
    ksGLBindTexture2D(textures[0]);
    ksGLBindTexture2DN(1, textures[0]);
    // Deleting textures[0] clears unit 0's record, so rebinding there costs one call; unit 1 still
    // records textures[0], so its bind is skipped, which gives 1 in total.
    EXPECT_EQ(calls["bindTexture"], 1);
    calls.reset();
    ksGLInvalidateStateCache();
    // Invalidation only forgets; it makes no GL call.
    EXPECT_EQ(calls.total(), 0);
    ksGLUseProgram(program->getProgram());
    ksGLEnableVertexAttribs(kKSVertexAttribFlag_Position);
    EXPECT_EQ(calls["useProgram"], 1);
    // After invalidation, one position attribute costs exactly one enable.
    EXPECT_EQ(calls["enableVertexAttribArray"], 1);
}

TEST_F(GLStateCache, EnablingAttributesUnbindsAVertexArrayObjectFirst)
{
    // The vertex array entries are optional in the table, so the test stops if they are absent.
    ASSERT_NE(ksGL().genVertexArrays, nullptr) << "Mesa offers vertex array objects";
    GLuint vao = 0;
    ksGL().genVertexArrays(1, &vao);
    ksGLBindVAO(vao);
    // Counting starts after the first bind, so the repeat bind below must be skipped as already
    // current.
    GLCallCounter calls;
    ksGLBindVAO(vao);
    EXPECT_EQ(calls["bindVertexArray"], 0);
    ksGLEnableVertexAttribs(kKSVertexAttribFlag_Color);
    EXPECT_EQ(calls["bindVertexArray"], 1);
    GLint bound = -1;
    // After attributes are enabled, no vertex array object may stay bound.
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING_OES, &bound);
    EXPECT_EQ(bound, 0);
    ksGL().deleteVertexArrays(1, &vao);
}

TEST_F(GLStateCache, UniformCacheIsPerProgramAndLocation)
{
    KSShaderCache* cache = KSShaderCache::sharedShaderCache();
    KSGLProgram* first = cache->programForKey(kKSShader_PositionTextureColor);
    KSGLProgram* second = cache->programForKey(kKSShader_PositionColor);
    GLCallCounter calls;
    first->use();
    first->setUniformsForBuiltins();
    const int afterFirst = calls["uniformMatrix4fv"];
    // A second call with nothing changed must send no matrix.
    first->setUniformsForBuiltins();
    EXPECT_EQ(calls["uniformMatrix4fv"], afterFirst) << "nothing changed";
    second->use();
    second->setUniformsForBuiltins();
    // The second program keeps its own record, so its first update sends matrices even though the
    // first program's are current.
    EXPECT_GT(calls["uniformMatrix4fv"], afterFirst) << "the other program has its own cache";

    calls.reset();
    const GLint mvp = first->getBuiltinLocation(kKSUniformMVPMatrix);
    ASSERT_GE(mvp, 0);
    const GLfloat matrix[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    first->use();
    first->setUniformLocationWithMatrix4fv(mvp, matrix, 1);
    first->setUniformLocationWithMatrix4fv(mvp, matrix, 1);
    // Location -1 is skipped, and the identical matrix sent again is dropped, so three requests
    // cost one call.
    first->setUniformLocationWithMatrix4fv(-1, matrix, 1);
    EXPECT_EQ(calls["uniformMatrix4fv"], 1);
    EXPECT_FALSE(first->usesTime());
}

TEST_F(GLStateCache, AllEightProgramsLinkOnMesa)
{
    // Each key must give a program that links and has an MVP matrix location.
    const char* keys[] = {kKSShader_PositionTextureColor,   kKSShader_PositionTextureColorAlphaTest,
                          kKSShader_PositionColor,          kKSShader_PositionTexture,
                          kKSShader_PositionTexture_uColor, kKSShader_PositionTextureA8Color,
                          kKSShader_Position_uColor,        kKSShader_PositionLengthTexureColor};
    KSShaderCache* cache = KSShaderCache::sharedShaderCache();
    for (const char* key : keys) {
        KSGLProgram* program = cache->programForKey(key);
        ASSERT_NE(program, nullptr) << key;
        GLint linked = 0;
        glGetProgramiv(program->getProgram(), GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_TRUE) << key;
        EXPECT_GE(program->getBuiltinLocation(kKSUniformMVPMatrix), 0) << key;
    }
    EXPECT_GE(cache->programForKey(kKSShader_PositionTexture_uColor)->getUniformLocationForName("u_color"), 0);
    // An unknown key yields null rather than a program.
    EXPECT_EQ(cache->programForKey("nope"), nullptr);

    // A purge drops the programs; the next request builds them again.
    KSShaderCache::purgeSharedShaderCache();
    // After the purge, the next request builds the program again, and the whole sequence must
    // leave no GL error.
    EXPECT_NE(KSShaderCache::sharedShaderCache()->programForKey(kKSShader_PositionColor), nullptr);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(GLProgramDeathTest, AFailedCompileStopsTheProcess)
{
    // The threadsafe style runs the death test in a fresh process, so the statement creates its
    // own headless surface and context.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Passes only if the process dies and its stderr matches the given pattern.
    EXPECT_DEATH(
        {
            std::unique_ptr<KSEGLHeadlessSurface> surface(KSEGLHeadlessSurface::create(16, 16));
            KSGLProgram program;
            program.initWithSources("void main() { this is not glsl }", nullptr);
        },
        "shader compiles");
}

} // namespace
