#pragma once

namespace kestrel {

// Keys of the built-in programs in the shader cache, in creation order.
constexpr const char* kKSShader_PositionTextureColor = "ShaderPositionTextureColor";
constexpr const char* kKSShader_PositionTextureColorAlphaTest = "ShaderPositionTextureColorAlphaTest";
constexpr const char* kKSShader_PositionColor = "ShaderPositionColor";
constexpr const char* kKSShader_PositionTexture = "ShaderPositionTexture";
constexpr const char* kKSShader_PositionTexture_uColor = "ShaderPositionTexture_uColor";
constexpr const char* kKSShader_PositionTextureA8Color = "ShaderPositionTextureA8Color";
constexpr const char* kKSShader_Position_uColor = "ShaderPosition_uColor";
constexpr const char* kKSShader_PositionLengthTexureColor = "ShaderPositionLengthTextureColor";

// GLSL ES 1.00 sources of the built-in programs; the precision line and the
// built-in uniform header are prepended at compile time.
extern const char* const ksPositionTextureColor_vert;
extern const char* const ksPositionTextureColor_frag;
extern const char* const ksPositionTextureColorAlphaTest_frag;
extern const char* const ksPositionColor_vert;
extern const char* const ksPositionColor_frag;
extern const char* const ksPositionTexture_vert;
extern const char* const ksPositionTexture_frag;
extern const char* const ksPositionTexture_uColor_vert;
extern const char* const ksPositionTexture_uColor_frag;
extern const char* const ksPositionTextureA8Color_vert;
extern const char* const ksPositionTextureA8Color_frag;
extern const char* const ksPosition_uColor_vert;
extern const char* const ksPosition_uColor_frag;
extern const char* const ksPositionColorLengthTexture_vert;
extern const char* const ksPositionColorLengthTexture_frag;

} // namespace kestrel
