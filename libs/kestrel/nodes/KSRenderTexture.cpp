/*
 * Renders into an offscreen framebuffer whose colour attachment is a texture, with an optional
 * depth or depth-stencil renderbuffer, and shows that texture through a child sprite. begin and
 * end must be paired around the drawing: begin pushes both matrix stacks, sets the viewport and
 * projection, and binds the framebuffer; end restores the earlier binding, the viewport and the
 * matrices. newKSImage reads the pixels back inside its own begin/end pair, and saveToFile writes
 * that image out.
 */
#include "nodes/KSRenderTexture.h"

#include "base/KSMacros.h"
#include "base/KSPointMath.h"
#include "core/KSConfiguration.h"
#include "core/KSDirector.h"
#include "math/mxGLMatrix.h"
#include "math/mxMat4.h"
#include "platform/KSImage.h"
#include "sprites/KSSprite.h"

#include <cstring>
#include <new>

namespace kestrel {

// GL names are zero until generated, so only objects that were actually created are deleted.
KSRenderTexture::~KSRenderTexture()
{
    KS_SAFE_RELEASE(m_pSprite);
    if (m_uFBO)
        glDeleteFramebuffers(1, &m_uFBO);
    if (m_uDepthRenderBuffer)
        glDeleteRenderbuffers(1, &m_uDepthRenderBuffer);
}

KSRenderTexture* KSRenderTexture::create(int width, int height)
{
    auto* renderTexture = new KSRenderTexture();
    if (renderTexture->initWithWidthAndHeight(width, height, kKSTexture2DPixelFormat_RGBA8888, 0)) {
        renderTexture->autorelease();
        return renderTexture;
    }
    delete renderTexture;
    return nullptr;
}

bool KSRenderTexture::initWithWidthAndHeight(int width, int height, KSTexture2DPixelFormat format,
                                             GLuint depthStencilFormat)
{
    // Points become pixels here: a width of 100 at scale 2 gives w = 200.
    const float scale = KSDirector::sharedDirector()->getContentScaleFactor();
    const int w = static_cast<int>(static_cast<float>(width) * scale);
    const int h = static_cast<int>(static_cast<float>(height) * scale);
    if (!KS_CHECK(w > 0 && h > 0, "render texture: empty size"))
        return false;

    // This binding is restored after the framebuffer status check.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_nOldFBO);
    uint32_t storageWide = static_cast<uint32_t>(w);
    uint32_t storageHigh = static_cast<uint32_t>(h);
    // Without NPOT support the storage is padded: w = 200 becomes 256. The content size passed
    // with the data stays 200.
    if (!KSConfiguration::sharedConfiguration()->supportsNPOT()) {
        storageWide = ksNextPOT(storageWide);
        storageHigh = ksNextPOT(storageHigh);
    }
    // The buffer is sized at four bytes per pixel and zeroed, so the texture starts out cleared.
    const size_t bytes = static_cast<size_t>(storageWide) * storageHigh * 4;
    auto* pixels = new (std::nothrow) uint8_t[bytes];
    if (!pixels)
        return false;
    std::memset(pixels, 0, bytes);

    m_ePixelFormat = format;
    auto* texture = new KSTexture2D();
    const bool uploaded = texture->initWithData(pixels, format, storageWide, storageHigh,
                                                KSSize(static_cast<float>(w), static_cast<float>(h)));
    // The upload has used the buffer by now, so it is freed on both outcomes.
    delete[] pixels;
    if (!uploaded) {
        texture->release();
        return false;
    }

    // The renderbuffer binding is saved so that the depth setup below does not leave its own
    // buffer bound.
    GLint oldRenderBuffer = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &oldRenderBuffer);
    glGenFramebuffers(1, &m_uFBO);
    glBindFramebuffer(GL_FRAMEBUFFER, m_uFBO);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->getName(), 0);
    if (depthStencilFormat != 0) {
        glGenRenderbuffers(1, &m_uDepthRenderBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, m_uDepthRenderBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, depthStencilFormat, static_cast<GLsizei>(storageWide),
                              static_cast<GLsizei>(storageHigh));
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_uDepthRenderBuffer);
        // A packed depth-stencil format stores both parts in one renderbuffer, so that same buffer
        // is attached at both points.
        if (depthStencilFormat == GL_DEPTH24_STENCIL8_OES)
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_uDepthRenderBuffer);
    }
    // A framebuffer that cannot be drawn into would give black or garbage
    // pictures that count as saved.
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // Both bindings are put back before the status decides success, so the failure path also
    // leaves GL state as it found it.
    glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(oldRenderBuffer));
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_nOldFBO));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        KSLog("render texture: framebuffer incomplete (0x%04x)", static_cast<unsigned>(status));
        texture->release();
        return false;
    }

    texture->setAliasTexParameters();
    m_pTexture = texture;
    setSprite(KSSprite::createWithTexture(texture));
    texture->release();
    if (!m_pSprite)
        return false;
    // Mirrors the sprite vertically so the framebuffer's bottom-up rows appear upright.
    m_pSprite->setScaleY(-1.0f);
    // The source factor of one blends the texture as premultiplied alpha.
    m_pSprite->setBlendFunc(_ccBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA});
    m_bAutoDraw = false;
    addChild(m_pSprite);
    return true;
}

void KSRenderTexture::setSprite(KSSprite* sprite)
{
    // Retaining before releasing keeps a sprite alive when it is passed in again as its own
    // replacement.
    KS_SAFE_RETAIN(sprite);
    KS_SAFE_RELEASE(m_pSprite);
    m_pSprite = sprite;
}

void KSRenderTexture::begin()
{
    KSDirector* director = KSDirector::sharedDirector();
    mxGLMatrixMode(MX_GL_PROJECTION);
    mxGLPushMatrix();
    mxGLMatrixMode(MX_GL_MODELVIEW);
    mxGLPushMatrix();
    // Reapplies the current projection on top of the pushed copies; the pops in end undo this and
    // the ortho matrix below.
    director->setProjection(director->getProjection());

    const KSSize texturePixels = m_pTexture->getContentSizeInPixels();
    const KSSize windowPixels = director->getWinSizeInPixels();
    // For example, a window 960 pixels wide over a texture 480 wide gives a ratio of 2 and an x
    // range of −0.5 to 0.5.
    const float widthRatio = windowPixels.width / texturePixels.width;
    const float heightRatio = windowPixels.height / texturePixels.height;
    glViewport(0, 0, static_cast<GLsizei>(texturePixels.width), static_cast<GLsizei>(texturePixels.height));

    // The whole window maps onto the texture.
    mxMat4 orthoMatrix;
    mxMat4OrthographicProjection(&orthoMatrix, -1.0f / widthRatio, 1.0f / widthRatio, -1.0f / heightRatio,
                                 1.0f / heightRatio, -1.0f, 1.0f);
    mxGLMultMatrix(&orthoMatrix);

    // Whatever is bound when begin runs is what end binds again.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_nOldFBO);
    glBindFramebuffer(GL_FRAMEBUFFER, m_uFBO);
}

void KSRenderTexture::end()
{
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_nOldFBO));
    KSDirector::sharedDirector()->setViewport();
    mxGLMatrixMode(MX_GL_PROJECTION);
    mxGLPopMatrix();
    mxGLMatrixMode(MX_GL_MODELVIEW);
    mxGLPopMatrix();
}

// Draws only the sprite under this node's transform rather than walking the children. An invisible
// render texture draws nothing.
void KSRenderTexture::visit()
{
    if (!m_bVisible)
        return;
    mxGLPushMatrix();
    transform();
    m_pSprite->visit();
    draw();
    mxGLPopMatrix();
    m_uOrderOfArrival = 0;
}

void KSRenderTexture::draw()
{
    // Automatic drawing of the children is never switched on.
}

// The caller owns the returned image and must release it. It returns null if there is no texture,
// if an allocation fails, or if the image cannot be built.
KSImage* KSRenderTexture::newKSImage(bool flip)
{
    if (!m_pTexture)
        return nullptr;
    // The content size is used, not the padded storage size, so padding from a power-of-two size
    // is never read.
    const KSSize size = m_pTexture->getContentSizeInPixels();
    const int width = static_cast<int>(size.width);
    const int height = static_cast<int>(size.height);
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    const size_t bytes = rowBytes * static_cast<size_t>(height);
    auto* read = new (std::nothrow) uint8_t[bytes];
    auto* upright = flip ? new (std::nothrow) uint8_t[bytes] : nullptr;
    if (!read || (flip && !upright)) {
        delete[] read;
        delete[] upright;
        return nullptr;
    }

    begin();
    // Alignment 1 packs the rows tightly at width × 4 bytes, which matches rowBytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, read);
    end();

    const uint8_t* pixels = read;
    if (flip) {
        // Output row r takes read row height − 1 − r: with height 4, row 0 receives row 3.
        for (int row = 0; row < height; ++row)
            std::memcpy(upright + rowBytes * row, read + rowBytes * (height - 1 - row), rowBytes);
        pixels = upright;
    }
    auto* image = new KSImage();
    // The image is built from raw RGBA data at 8 bits per component.
    const bool made = image->initWithImageData(pixels, static_cast<long>(bytes), kFmtRawData,
                                               static_cast<uint32_t>(width), static_cast<uint32_t>(height), 8);
    delete[] read;
    delete[] upright;
    if (!made) {
        image->release();
        return nullptr;
    }
    return image;
}

bool KSRenderTexture::saveToFile(const char* path)
{
    // Rows are flipped so the saved file has its top row first.
    KSImage* image = newKSImage(true);
    if (!image)
        return false;
    const bool saved = image->saveToFile(path, false);
    image->release();
    return saved;
}

} // namespace kestrel
