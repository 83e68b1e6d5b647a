#pragma once

#include "base/KSObject.h"
#include "platform/KSGL.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace kestrel {

// Built-in uniforms, in the order of their stored locations.
enum : int {
    kKSUniformPMatrix,
    kKSUniformMVMatrix,
    kKSUniformMVPMatrix,
    kKSUniformTime,
    kKSUniformSinTime,
    kKSUniformCosTime,
    kKSUniformRandom01,
    kKSUniformSampler,
    kKSUniform_MAX,
};

constexpr const char* kKSUniformPMatrix_s = "KS_PMatrix";
constexpr const char* kKSUniformMVMatrix_s = "KS_MVMatrix";
constexpr const char* kKSUniformMVPMatrix_s = "KS_MVPMatrix";
constexpr const char* kKSUniformTime_s = "KS_Time";
constexpr const char* kKSUniformSinTime_s = "KS_SinTime";
constexpr const char* kKSUniformCosTime_s = "KS_CosTime";
constexpr const char* kKSUniformRandom01_s = "KS_Random01";
constexpr const char* kKSUniformSampler_s = "KS_Texture0";
constexpr const char* kKSUniformAlphaTestValue = "KS_alpha_value";

constexpr const char* kKSAttributeNameColor = "a_color";
constexpr const char* kKSAttributeNamePosition = "a_position";
constexpr const char* kKSAttributeNameTexCoord = "a_texCoord";

// One linked GL program with the locations of its built-in uniforms and a
// cache of the last bytes sent to each uniform location, so that repeating a
// value costs no GL call. A shader that fails to compile, or a program that
// fails to link, stops the process after logging the driver's message.
class KSGLProgram : public KSObject {
public:
    KSGLProgram() = default;
    ~KSGLProgram() override;

    // Either source may be null (that stage is then left out).
    bool initWithSources(const char* vertexSource, const char* fragmentSource);
    void addAttribute(const char* name, GLuint location);
    bool link();
    void updateUniforms();
    void use();
    void setUniformsForBuiltins();

    GLint getUniformLocationForName(const char* name) const;
    void setUniformLocationWith1i(GLint location, GLint value);
    void setUniformLocationWith1f(GLint location, GLfloat value);
    void setUniformLocationWith4f(GLint location, GLfloat x, GLfloat y, GLfloat z, GLfloat w);
    void setUniformLocationWith4fv(GLint location, const GLfloat* values, uint32_t count);
    void setUniformLocationWithMatrix4fv(GLint location, const GLfloat* values, uint32_t count);

    GLuint getProgram() const { return m_uProgram; }
    GLint getBuiltinLocation(int uniform) const { return m_uUniforms[uniform]; }
    bool usesTime() const { return m_bUsesTime; }

    // True when the bytes differ from what the location last received (and
    // remembers them); false for an absent uniform (negative location).
    bool updateUniformLocation(GLint location, const void* data, size_t length);

private:
    bool compileShader(GLuint* shader, GLenum type, const char* source);

    GLuint m_uProgram = 0;
    GLuint m_uVertShader = 0;
    GLuint m_uFragShader = 0;
    GLint m_uUniforms[kKSUniform_MAX] = {};
    std::unordered_map<GLint, std::vector<uint8_t>> m_uniformCache;
    bool m_bUsesTime = false;
};

} // namespace kestrel
