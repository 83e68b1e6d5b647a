#pragma once

#include "nodes/KSNode.h"
#include "platform/KSGL.h"
#include "textures/KSTexture2D.h"

namespace kestrel {

class KSImage;
class KSSprite;

// An off-screen drawing target: a texture attached to its own framebuffer,
// shown by a sprite. Between begin() and end() everything visited draws into
// the texture, scaled so that the whole window maps onto it.
class KSRenderTexture : public KSNode {
public:
    KSRenderTexture() = default;
    ~KSRenderTexture() override;

    // Width and height in points; RGBA8888 without depth buffer.
    static KSRenderTexture* create(int width, int height);
    // False when the pixels cannot be allocated or the framebuffer is not
    // complete. depthStencilFormat is a GL renderbuffer format, 0 for none.
    bool initWithWidthAndHeight(int width, int height, KSTexture2DPixelFormat format, GLuint depthStencilFormat);

    // Must be paired; they push and pop both matrix stacks.
    void begin();
    void end();

    // Draws only the sprite showing the texture.
    void visit() override;
    void draw() override;

    // The texture's pixels in a new image owned by the caller (rows from the
    // top when flipped, as GL stores them otherwise); null without a texture
    // or when the buffers cannot be made.
    KSImage* newKSImage(bool flip = true);
    // Upright, PNG or JPEG by the name; true only when the file was written.
    bool saveToFile(const char* path);

    virtual KSSprite* getSprite() { return m_pSprite; }
    virtual void setSprite(KSSprite* sprite);

private:
    KSSprite* m_pSprite = nullptr;
    GLuint m_uFBO = 0;
    GLuint m_uDepthRenderBuffer = 0;
    GLint m_nOldFBO = 0;
    KSTexture2D* m_pTexture = nullptr;  // held through the sprite
    KSTexture2DPixelFormat m_ePixelFormat = kKSTexture2DPixelFormat_RGBA8888;
    bool m_bAutoDraw = false;
};

} // namespace kestrel
