/*
 * Builds the built-in GL programs and keeps them in one process-wide dictionary keyed by string.
 * The first sharedShaderCache call creates the cache. Its init compiles and links one program per
 * kBuiltins row and stores each under that row's key. programForKey then looks programs up, and
 * addProgram stores further programs under a caller's key. After purgeSharedShaderCache, the next
 * sharedShaderCache call builds every program again.
 */
#include "textures/KSShaderCache.h"

#include "base/KSDictionary.h"
#include "base/KSMacros.h"
#include "textures/KSGLProgram.h"
#include "textures/ksGLStateCache.h"
#include "textures/ksShaders.h"

namespace kestrel {

namespace {

// Created lazily by sharedShaderCache and set back to null by purgeSharedShaderCache.
KSShaderCache* s_sharedShaderCache = nullptr;

// One built-in program: its dictionary key, its two shader sources, and which vertex attributes it
// binds besides position.
struct BuiltinProgram {
    const char* key;
    const char* const* vertex;
    const char* const* fragment;
    bool color;
    // Null without texture coordinates; the distance program names its
    // coordinate attribute differently.
    const char* texCoordName;
};

// Rows follow the shader type enum order, because loadDefaultShaders and loadDefaultShader both
// index this table by type.
const BuiltinProgram kBuiltins[] = {
    {kKSShader_PositionTextureColor, &ksPositionTextureColor_vert, &ksPositionTextureColor_frag,
     true, kKSAttributeNameTexCoord},
    {kKSShader_PositionTextureColorAlphaTest, &ksPositionTextureColor_vert, &ksPositionTextureColorAlphaTest_frag,
     true, kKSAttributeNameTexCoord},
    {kKSShader_PositionColor, &ksPositionColor_vert, &ksPositionColor_frag, true, nullptr},
    {kKSShader_PositionTexture, &ksPositionTexture_vert, &ksPositionTexture_frag, false, kKSAttributeNameTexCoord},
    {kKSShader_PositionTexture_uColor, &ksPositionTexture_uColor_vert, &ksPositionTexture_uColor_frag,
     false, kKSAttributeNameTexCoord},
    {kKSShader_PositionTextureA8Color, &ksPositionTextureA8Color_vert, &ksPositionTextureA8Color_frag,
     true, kKSAttributeNameTexCoord},
    {kKSShader_Position_uColor, &ksPosition_uColor_vert, &ksPosition_uColor_frag, false, nullptr},
    {kKSShader_PositionLengthTexureColor, &ksPositionColorLengthTexture_vert, &ksPositionColorLengthTexture_frag,
     true, "a_texcoord"},
};

} // namespace

KSShaderCache* KSShaderCache::sharedShaderCache()
{
    if (!s_sharedShaderCache) {
        s_sharedShaderCache = new KSShaderCache();
        if (!s_sharedShaderCache->init())
            KS_SAFE_DELETE(s_sharedShaderCache);
    }
    return s_sharedShaderCache;
}

void KSShaderCache::purgeSharedShaderCache()
{
    KS_SAFE_RELEASE_NULL(s_sharedShaderCache);
}

KSShaderCache::~KSShaderCache()
{
    KS_SAFE_RELEASE(m_pPrograms);
}

bool KSShaderCache::init()
{
    m_pPrograms = new KSDictionary();
    loadDefaultShaders();
    return true;
}

void KSShaderCache::loadDefaultShaders()
{
    // Builds kKSShaderType_MAX programs, one per table row, each stored under its row's key.
    for (int type = 0; type < kKSShaderType_MAX; ++type) {
        auto* program = new KSGLProgram();
        loadDefaultShader(program, type);
        m_pPrograms->setObject(program, kBuiltins[type].key);
        // The local reference from new is dropped once the dictionary holds the program.
        program->release();
    }
}

void KSShaderCache::loadDefaultShader(KSGLProgram* program, int type)
{
    // An out-of-range type leaves the program untouched and unlinked.
    if (type < 0 || type >= kKSShaderType_MAX)
        return;
    const BuiltinProgram& builtin = kBuiltins[type];
    program->initWithSources(*builtin.vertex, *builtin.fragment);
    // Attributes are added before link() because GL applies attribute bindings only when a program
    // links.
    program->addAttribute(kKSAttributeNamePosition, kKSVertexAttrib_Position);
    if (builtin.color)
        program->addAttribute(kKSAttributeNameColor, kKSVertexAttrib_Color);
    if (builtin.texCoordName)
        program->addAttribute(builtin.texCoordName, kKSVertexAttrib_TexCoords);
    program->link();
    program->updateUniforms();
}

KSGLProgram* KSShaderCache::programForKey(const char* key)
{
    // A std::string cannot be built from a null pointer, so a null key returns null before the
    // lookup.
    if (!key)
        return nullptr;
    return static_cast<KSGLProgram*>(m_pPrograms->objectForKey(std::string(key)));
}

void KSShaderCache::addProgram(KSGLProgram* program, const char* key)
{
    if (program && key)
        m_pPrograms->setObject(program, std::string(key));
}

} // namespace kestrel
