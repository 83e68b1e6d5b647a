#pragma once

#include "base/KSObject.h"

namespace kestrel {

class KSDictionary;
class KSGLProgram;

// The eight built-in programs, compiled and linked on first use and looked
// up by key. Main thread only, with a current GL context.
class KSShaderCache : public KSObject {
public:
    enum : int {
        kKSShaderType_PositionTextureColor,
        kKSShaderType_PositionTextureColorAlphaTest,
        kKSShaderType_PositionColor,
        kKSShaderType_PositionTexture,
        kKSShaderType_PositionTexture_uColor,
        kKSShaderType_PositionTextureA8Color,
        kKSShaderType_Position_uColor,
        kKSShaderType_PositionLengthTexureColor,
        kKSShaderType_MAX,
    };

    static KSShaderCache* sharedShaderCache();
    // Releases every program; the next request builds them again.
    static void purgeSharedShaderCache();

    ~KSShaderCache() override;
    bool init();
    void loadDefaultShaders();
    // Null for an unknown key.
    KSGLProgram* programForKey(const char* key);
    void addProgram(KSGLProgram* program, const char* key);

private:
    KSShaderCache() = default;
    void loadDefaultShader(KSGLProgram* program, int type);

    KSDictionary* m_pPrograms = nullptr;
};

} // namespace kestrel
