/*
 * Wraps a render texture as a screenshot canvas: create checks the size and makes the texture,
 * begin opens it for drawing, draw visits each node into it, and end closes it and centres it at
 * half its pixel size. saveToFile passes the path on to the texture.
 */
#include "data/RenderTextureCanvas.h"

#include "nodes/KSRenderTexture.h"

using namespace kestrel;

RenderTextureCanvas* RenderTextureCanvas::create(int width, int height)
{
    // Zero or negative sizes are refused before any texture is made.
    if (width < 1 || height < 1)
        return nullptr;
    KSRenderTexture* texture = KSRenderTexture::create(width, height);
    if (!texture)
        return nullptr;
    auto* canvas = new RenderTextureCanvas(texture);
    canvas->m_width = width;
    canvas->m_height = height;
    return canvas;
}

RenderTextureCanvas::RenderTextureCanvas(KSRenderTexture* texture) : m_pTexture(texture), m_width(0), m_height(0)
{
    // The canvas holds its own reference to the texture, and the destructor releases it.
    m_pTexture->retain();
}

RenderTextureCanvas::~RenderTextureCanvas() { m_pTexture->release(); }

void RenderTextureCanvas::begin() { m_pTexture->begin(); }

void RenderTextureCanvas::draw(KSNode* node) { node->visit(); }

void RenderTextureCanvas::end()
{
    m_pTexture->end();
    m_pTexture->cleanup();
    m_pTexture->setPosition(KSPoint(static_cast<float>(m_width) * 0.5f, static_cast<float>(m_height) * 0.5f));
}

bool RenderTextureCanvas::saveToFile(const std::string& path) { return m_pTexture->saveToFile(path.c_str()); }
