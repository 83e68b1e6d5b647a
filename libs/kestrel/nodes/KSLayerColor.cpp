/*
 * Draws a layer as one filled rectangle of its content size, tinted by its displayed colour and
 * opacity. Each create overload builds the object, runs the matching initialiser and autoreleases
 * it, or deletes it and returns null when initialisation fails. The window-sized initialisers read
 * the director's window size and forward to the sized initWithColor, which sets colour, geometry
 * and the position-colour shader. setContentSize keeps the corner array in step with the size, and
 * setColor and setOpacity keep the corner colours in step with the colour, so draw only hands both
 * arrays to GL.
 */
#include "nodes/KSLayerColor.h"

#include "core/KSDirector.h"
#include "platform/KSGL.h"
#include "platform/KSGLFunctions.h"
#include "textures/KSGLProgram.h"
#include "textures/KSShaderCache.h"
#include "textures/ksGLStateCache.h"
#include "textures/ksShaders.h"

namespace kestrel {

// initWithColor replaces this pair with source-alpha blending; only a layer that was never
// initialised keeps it.
KSLayerColor::KSLayerColor() : m_tBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA} {}

KSLayerColor* KSLayerColor::create()
{
    KSLayerColor* layer = new KSLayerColor();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

KSLayerColor* KSLayerColor::create(const ksColor4B& color, float width, float height)
{
    KSLayerColor* layer = new KSLayerColor();
    if (layer->initWithColor(color, width, height)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

KSLayerColor* KSLayerColor::create(const ksColor4B& color)
{
    KSLayerColor* layer = new KSLayerColor();
    if (layer->initWithColor(color)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool KSLayerColor::init()
{
    const KSSize& size = KSDirector::sharedDirector()->getWinSize();
    return initWithColor(ksColor4B{0, 0, 0, 0}, size.width, size.height);
}

bool KSLayerColor::initWithColor(const ksColor4B& color)
{
    const KSSize& size = KSDirector::sharedDirector()->getWinSize();
    return initWithColor(color, size.width, size.height);
}

bool KSLayerColor::initWithColor(const ksColor4B& color, float width, float height)
{
    if (!KSLayer::init())
        return false;
    m_tBlendFunc = _ccBlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    // Real and displayed colour and opacity are written directly, before updateColor reads the
    // displayed ones.
    m_tDisplayedColor = m_tRealColor = ksColor3B{color.r, color.g, color.b};
    m_cDisplayedOpacity = m_cRealOpacity = color.a;
    // Zeroing all eight floats fixes the (0, 0) corner and the zero coordinates of the other
    // corners; setContentSize fills only the width and height slots.
    for (float& coordinate : m_pSquareVertices)
        coordinate = 0.0f;
    updateColor();
    // The vertex slots are written before the base call, so they are filled even when the base
    // finds the size unchanged, as with a window-sized layer whose KSLayer::init already set that
    // size.
    setContentSize(KSSize(width, height));
    setShaderProgram(KSShaderCache::sharedShaderCache()->programForKey(kKSShader_PositionColor));
    return true;
}

void KSLayerColor::setContentSize(const KSSize& size)
{
    // In x, y pairs, slot 2 is the x of (w, 0), slot 5 the y of (0, h), and slots 6 and 7 the (w,
    // h) corner. For 480×320 the array becomes 0,0, 480,0, 0,320, 480,320.
    m_pSquareVertices[2] = size.width;
    m_pSquareVertices[5] = size.height;
    m_pSquareVertices[6] = size.width;
    m_pSquareVertices[7] = size.height;
    KSLayerRGBA::setContentSize(size);
}

void KSLayerColor::updateColor()
{
    // Bytes become 0 to 1 floats: an opacity of 128 gives 128/255 ≈ 0.502. All four corners get
    // the same colour, so the fill is flat.
    const ksColor4F color{m_tDisplayedColor.r / 255.0f, m_tDisplayedColor.g / 255.0f,
                          m_tDisplayedColor.b / 255.0f, m_cDisplayedOpacity / 255.0f};
    for (ksColor4F& corner : m_pSquareColors)
        corner = color;
}

void KSLayerColor::setOpacity(uint8_t opacity)
{
    KSLayerRGBA::setOpacity(opacity);
    updateColor();
}

void KSLayerColor::setColor(const ksColor3B& color)
{
    KSLayerRGBA::setColor(color);
    updateColor();
}

void KSLayerColor::draw()
{
    KSGLProgram* program = getShaderProgram();
    if (!program)
        return;
    ksGLEnable(m_uGLServerState);
    program->use();
    program->setUniformsForBuiltins();
    ksGLEnableVertexAttribs(kKSVertexAttribFlag_Position | kKSVertexAttribFlag_Color);

    KSGLFunctions& gl = ksGL();
    // Client-side arrays: no vertex buffer may stay bound.
    gl.bindBuffer(GL_ARRAY_BUFFER, 0);
    gl.vertexAttribPointer(kKSVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, m_pSquareVertices);
    gl.vertexAttribPointer(kKSVertexAttrib_Color, 4, GL_FLOAT, GL_FALSE, 0, m_pSquareColors);
    ksGLBlendFunc(m_tBlendFunc.src, m_tBlendFunc.dst);
    // Four vertices in the order (0,0), (w,0), (0,h), (w,h) form a strip of two triangles covering
    // the rectangle.
    gl.drawArrays(GL_TRIANGLE_STRIP, 0, 4);
    // Counts this call in the global draw counter.
    ++g_uNumberOfDraws;
}

} // namespace kestrel
