/*
 * Builds and drives one GL shader program. Sources are compiled with a precision line and a header
 * of built-in uniform declarations placed ahead of them, then attached, given attribute bindings
 * and linked. After that, updateUniforms records the built-in locations and points the sampler at
 * texture unit 0. Each draw calls use and setUniformsForBuiltins, which read the current matrices
 * and the director's frame time. Every uniform setter passes through a per-location byte cache and
 * issues a GL call only when the bytes change.
 */
#include "textures/KSGLProgram.h"

#include "core/KSDirector.h"
#include "math/mxGLMatrix.h"
#include "platform/KSAssert.h"
#include "platform/KSGLFunctions.h"
#include "platform/KSLog.h"
#include "textures/ksGLStateCache.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace kestrel {

namespace {

constexpr const char* kBuiltinHeader =
    "uniform mat4 KS_PMatrix;\n"
    "uniform mat4 KS_MVMatrix;\n"
    "uniform mat4 KS_MVPMatrix;\n"
    "uniform vec4 KS_Time;\n"
    "uniform vec4 KS_SinTime;\n"
    "uniform vec4 KS_CosTime;\n"
    "uniform vec4 KS_Random01;\n"
    "//KS INCLUDES END\n\n";

// The reported length counts the terminating null, so the string is sized to it and the driver
// writes within it.
std::string shaderLog(GLuint shader)
{
    GLint length = 0;
    ksGL().getShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0)
        return std::string();
    std::string log(static_cast<size_t>(length), '\0');
    ksGL().getShaderInfoLog(shader, length, nullptr, &log[0]);
    return log;
}

std::string programLog(GLuint program)
{
    GLint length = 0;
    ksGL().getProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0)
        return std::string();
    std::string log(static_cast<size_t>(length), '\0');
    ksGL().getProgramInfoLog(program, length, nullptr, &log[0]);
    return log;
}

} // namespace

KSGLProgram::~KSGLProgram()
{
    if (m_uProgram)
        ksGLDeleteProgram(m_uProgram);
}

bool KSGLProgram::initWithSources(const char* vertexSource, const char* fragmentSource)
{
    // Each call creates a new program object; the result is true whatever the compiles gave, and
    // compile failures are reported only inside compileShader.
    m_uProgram = ksGL().createProgram();
    m_uVertShader = 0;
    m_uFragShader = 0;
    if (vertexSource)
        compileShader(&m_uVertShader, GL_VERTEX_SHADER, vertexSource);
    if (fragmentSource)
        compileShader(&m_uFragShader, GL_FRAGMENT_SHADER, fragmentSource);
    if (m_uVertShader)
        ksGL().attachShader(m_uProgram, m_uVertShader);
    if (m_uFragShader)
        ksGL().attachShader(m_uProgram, m_uFragShader);
    // Cached values belong to the locations of the previous program, so they are dropped.
    m_uniformCache.clear();
    return true;
}

bool KSGLProgram::compileShader(GLuint* shader, GLenum type, const char* source)
{
    if (!source)
        return false;
    // The driver joins the three pieces in order, so the body can use the built-in uniforms
    // declared in the header; null lengths mean each piece is read up to its terminating null.
    const GLchar* sources[] = {
        type == GL_VERTEX_SHADER ? "precision highp float;\n" : "precision mediump float;\n",
        kBuiltinHeader,
        source,
    };
    *shader = ksGL().createShader(type);
    ksGL().shaderSource(*shader, 3, sources, nullptr);
    ksGL().compileShader(*shader);
    GLint status = 0;
    ksGL().getShaderiv(*shader, GL_COMPILE_STATUS, &status);
    if (!status) {
        KSLog("shader: %s shader failed to compile: %s", type == GL_VERTEX_SHADER ? "vertex" : "fragment",
              shaderLog(*shader).c_str());
        KS_ASSERT(!"shader compiles");
    }
    return status == GL_TRUE;
}

void KSGLProgram::addAttribute(const char* name, GLuint location)
{
    // Bindings take effect at the next link, so names must be added before link is called.
    ksGL().bindAttribLocation(m_uProgram, location, name);
}

bool KSGLProgram::link()
{
    ksGL().linkProgram(m_uProgram);
    // Attached shaders stay alive with the program, so deleting them here only lets GL free them
    // along with it; zeroing the handles keeps a later link from deleting them twice.
    if (m_uVertShader)
        ksGL().deleteShader(m_uVertShader);
    if (m_uFragShader)
        ksGL().deleteShader(m_uFragShader);
    m_uVertShader = 0;
    m_uFragShader = 0;
    // Every draw of an unlinked program would fail silently: stop here as a
    // compile failure does.
    GLint status = 0;
    ksGL().getProgramiv(m_uProgram, GL_LINK_STATUS, &status);
    if (!status) {
        KSLog("shader: program %u failed to link: %s", m_uProgram, programLog(m_uProgram).c_str());
        KS_ASSERT(!"program links");
    }
    return status == GL_TRUE;
}

void KSGLProgram::updateUniforms()
{
    const char* names[kKSUniform_MAX] = {kKSUniformPMatrix_s,  kKSUniformMVMatrix_s, kKSUniformMVPMatrix_s,
                                         kKSUniformTime_s,     kKSUniformSinTime_s,  kKSUniformCosTime_s,
                                         kKSUniformRandom01_s, kKSUniformSampler_s};
    for (int i = 0; i < kKSUniform_MAX; ++i)
        m_uUniforms[i] = ksGL().getUniformLocation(m_uProgram, names[i]);
    // Time uniforms are computed per draw only when the shader declares one of them.
    m_bUsesTime = m_uUniforms[kKSUniformTime] != -1 || m_uUniforms[kKSUniformSinTime] != -1 ||
                  m_uUniforms[kKSUniformCosTime] != -1;
    // glUniform writes to the bound program, so the program is bound before the sampler is set to
    // unit 0.
    use();
    setUniformLocationWith1i(m_uUniforms[kKSUniformSampler], 0);
}

void KSGLProgram::use()
{
    ksGLUseProgram(m_uProgram);
}

GLint KSGLProgram::getUniformLocationForName(const char* name) const
{
    if (!name || !m_uProgram)
        return -1;
    return ksGL().getUniformLocation(m_uProgram, name);
}

bool KSGLProgram::updateUniformLocation(GLint location, const void* data, size_t length)
{
    if (location < 0)
        return false;
    auto found = m_uniformCache.find(location);
    if (found == m_uniformCache.end()) {
        const auto* bytes = static_cast<const uint8_t*>(data);
        m_uniformCache.emplace(location, std::vector<uint8_t>(bytes, bytes + length));
        return true;
    }
    std::vector<uint8_t>& cached = found->second;
    // Same size and same bytes means no GL call: a colour set twice to (1,1,1,1) sends nothing the
    // second time. The first use of a valid location is always sent.
    if (cached.size() == length && std::memcmp(cached.data(), data, length) == 0)
        return false;
    cached.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + length);
    return true;
}

void KSGLProgram::setUniformLocationWith1i(GLint location, GLint value)
{
    if (updateUniformLocation(location, &value, sizeof(value)))
        ksGL().uniform1i(location, value);
}

void KSGLProgram::setUniformLocationWith1f(GLint location, GLfloat value)
{
    if (updateUniformLocation(location, &value, sizeof(value)))
        ksGL().uniform1f(location, value);
}

void KSGLProgram::setUniformLocationWith4f(GLint location, GLfloat x, GLfloat y, GLfloat z, GLfloat w)
{
    const GLfloat values[4] = {x, y, z, w};
    if (updateUniformLocation(location, values, sizeof(values)))
        ksGL().uniform4f(location, x, y, z, w);
}

void KSGLProgram::setUniformLocationWith4fv(GLint location, const GLfloat* values, uint32_t count)
{
    // Each vec4 is 16 bytes, so a count of 2 compares 32 bytes against the cache.
    if (updateUniformLocation(location, values, sizeof(GLfloat) * 4 * count))
        ksGL().uniform4fv(location, static_cast<GLsizei>(count), values);
}

void KSGLProgram::setUniformLocationWithMatrix4fv(GLint location, const GLfloat* values, uint32_t count)
{
    if (updateUniformLocation(location, values, sizeof(GLfloat) * 16 * count))
        ksGL().uniformMatrix4fv(location, static_cast<GLsizei>(count), GL_FALSE, values);
}

void KSGLProgram::setUniformsForBuiltins()
{
    mxMat4 projection, modelview, mvp;
    mxGLGetMatrix(MX_GL_PROJECTION, &projection);
    mxGLGetMatrix(MX_GL_MODELVIEW, &modelview);
    mxMat4Multiply(&mvp, &projection, &modelview);
    setUniformLocationWithMatrix4fv(m_uUniforms[kKSUniformPMatrix], projection.mat, 1);
    setUniformLocationWithMatrix4fv(m_uUniforms[kKSUniformMVMatrix], modelview.mat, 1);
    setUniformLocationWithMatrix4fv(m_uUniforms[kKSUniformMVPMatrix], mvp.mat, 1);
    if (m_bUsesTime) {
        KSDirector* director = KSDirector::sharedDirector();
        // Elapsed time is frames times the frame interval: 120 frames at 1/60 s gives 2.0, so
        // KS_Time becomes (0.2, 2, 4, 8).
        const float time =
            static_cast<float>(static_cast<double>(director->getTotalFrames()) * director->getAnimationInterval());
        setUniformLocationWith4f(m_uUniforms[kKSUniformTime], time / 10.0f, time, time * 2, time * 4);
        setUniformLocationWith4f(m_uUniforms[kKSUniformSinTime], time / 8.0f, time / 4.0f, time / 2.0f,
                                 std::sin(time));
        setUniformLocationWith4f(m_uUniforms[kKSUniformCosTime], time / 8.0f, time / 4.0f, time / 2.0f,
                                 std::cos(time));
    }
    if (m_uUniforms[kKSUniformRandom01] != -1) {
        // rand() never exceeds the int maximum, so each component is below 1, and the spread
        // reached depends on RAND_MAX. New values are drawn on every call, so the cache rarely
        // skips this upload.
        const float scale = 1.0f / 2147483648.0f;
        const float x = static_cast<float>(std::rand()) * scale;
        const float y = static_cast<float>(std::rand()) * scale;
        const float z = static_cast<float>(std::rand()) * scale;
        const float w = static_cast<float>(std::rand()) * scale;
        setUniformLocationWith4f(m_uUniforms[kKSUniformRandom01], x, y, z, w);
    }
}

} // namespace kestrel
