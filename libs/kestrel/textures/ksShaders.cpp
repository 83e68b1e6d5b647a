/*
 * Holds the GLSL ES vertex and fragment sources of the built-in programs as raw string literals. A
 * few names alias another program's source instead of repeating it. Every vertex shader multiplies
 * its position by KS_MVPMatrix, which none of these sources declares, so each must be compiled
 * with a declaration of it placed ahead.
 */
#include "textures/ksShaders.h"

namespace kestrel {

const char* const ksPositionTextureColor_vert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
void main()
{
    gl_Position = KS_MVPMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

const char* const ksPositionTextureColor_frag = R"(
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform sampler2D KS_Texture0;
void main()
{
    gl_FragColor = v_fragmentColor * texture2D(KS_Texture0, v_texCoord);
}
)";

// Fragments are discarded by texture alpha alone, before the vertex colour is applied: with
// KS_alpha_value 0.5, a texel of alpha 0.5 is dropped and one of 0.51 is drawn.
const char* const ksPositionTextureColorAlphaTest_frag = R"(
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform sampler2D KS_Texture0;
uniform float KS_alpha_value;
void main()
{
    vec4 texColor = texture2D(KS_Texture0, v_texCoord);
    if (texColor.a <= KS_alpha_value)
        discard;
    gl_FragColor = texColor * v_fragmentColor;
}
)";

const char* const ksPositionColor_vert = R"(
attribute vec4 a_position;
attribute vec4 a_color;
varying lowp vec4 v_fragmentColor;
void main()
{
    gl_Position = KS_MVPMatrix * a_position;
    v_fragmentColor = a_color;
}
)";

const char* const ksPositionColor_frag = R"(
varying lowp vec4 v_fragmentColor;
void main()
{
    gl_FragColor = v_fragmentColor;
}
)";

const char* const ksPositionTexture_vert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
varying mediump vec2 v_texCoord;
void main()
{
    gl_Position = KS_MVPMatrix * a_position;
    v_texCoord = a_texCoord;
}
)";

const char* const ksPositionTexture_frag = R"(
varying mediump vec2 v_texCoord;
uniform sampler2D KS_Texture0;
void main()
{
    gl_FragColor = texture2D(KS_Texture0, v_texCoord);
}
)";

// Same vertex stage as ksPositionTexture_vert; the tint comes only from the u_color uniform in the
// fragment stage.
const char* const ksPositionTexture_uColor_vert = ksPositionTexture_vert;

const char* const ksPositionTexture_uColor_frag = R"(
uniform vec4 u_color;
varying mediump vec2 v_texCoord;
uniform sampler2D KS_Texture0;
void main()
{
    gl_FragColor = texture2D(KS_Texture0, v_texCoord) * u_color;
}
)";

const char* const ksPositionTextureA8Color_vert = ksPositionTextureColor_vert;

// Only the texture's alpha is used: its colour channels are ignored and the vertex colour supplies
// rgb.
const char* const ksPositionTextureA8Color_frag = R"(
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform sampler2D KS_Texture0;
void main()
{
    gl_FragColor = vec4(v_fragmentColor.rgb, v_fragmentColor.a * texture2D(KS_Texture0, v_texCoord).a);
}
)";

// Colour and point size come from uniforms, so every vertex of a draw gets the same values.
const char* const ksPosition_uColor_vert = R"(
attribute vec4 a_position;
uniform vec4 u_color;
uniform float u_pointSize;
varying lowp vec4 v_fragmentColor;
void main()
{
    gl_Position = KS_MVPMatrix * a_position;
    gl_PointSize = u_pointSize;
    v_fragmentColor = u_color;
}
)";

const char* const ksPosition_uColor_frag = ksPositionColor_frag;

// The vertex colour is premultiplied by its alpha before it is interpolated.
const char* const ksPositionColorLengthTexture_vert = R"(
attribute mediump vec4 a_position;
attribute mediump vec2 a_texcoord;
attribute mediump vec4 a_color;
varying mediump vec4 v_color;
varying mediump vec2 v_texcoord;
void main()
{
    v_color = vec4(a_color.rgb * a_color.a, a_color.a);
    v_texcoord = a_texcoord;
    gl_Position = KS_MVPMatrix * a_position;
}
)";

// step gives 1 while the texture coordinate lies within distance 1 of the origin and 0 beyond it,
// drawing a hard-edged disc: (0.6, 0.8) has length 1 and is drawn, while (1, 1) has length about
// 1.41 and comes out fully transparent.
const char* const ksPositionColorLengthTexture_frag = R"(
varying mediump vec4 v_color;
varying mediump vec2 v_texcoord;
void main()
{
    gl_FragColor = v_color * step(0.0, 1.0 - length(v_texcoord));
}
)";

} // namespace kestrel
