/*
 * Holds one sprite-sheet picture: its rectangle, trim offset and untrimmed size, given in pixels
 * and divided once by the director's content scale factor into points. It also holds either a
 * retained texture or only a texture file name, which getTexture resolves through the texture
 * cache on each call. Every init path ends in setValues, so the pixel and point forms always come
 * from the same call.
 */
#include "sprites/KSSpriteFrame.h"

#include "base/KSMacros.h"
#include "core/KSDirector.h"
#include "textures/KSTexture2D.h"
#include "textures/KSTextureCache.h"

namespace kestrel {

KSSpriteFrame::~KSSpriteFrame()
{
    // Drops the reference taken by initWithTexture or setTexture; a frame known only by file name
    // holds none.
    KS_SAFE_RELEASE(m_pobTexture);
}

KSSpriteFrame* KSSpriteFrame::createWithTexture(KSTexture2D* texture, const KSRect& rectInPixels, bool rotated,
                                                const KSPoint& offsetInPixels, const KSSize& originalSizeInPixels)
{
    KSSpriteFrame* frame = new KSSpriteFrame();
    if (frame->initWithTexture(texture, rectInPixels, rotated, offsetInPixels, originalSizeInPixels)) {
        frame->autorelease();
        return frame;
    }
    delete frame;
    return nullptr;
}

void KSSpriteFrame::setValues(const KSRect& rectInPixels, bool rotated, const KSPoint& offsetInPixels,
                              const KSSize& originalSizeInPixels)
{
    // The scale is read at call time, so a later change of the factor leaves existing frames'
    // point values as they were. With scale 2, a pixel rect (10, 20, 64, 32) becomes (5, 10, 32,
    // 16) in points.
    const float scale = KSDirector::sharedDirector()->getContentScaleFactor();
    m_obRectInPixels = rectInPixels;
    m_obRect = KSRect(rectInPixels.origin.x / scale, rectInPixels.origin.y / scale, rectInPixels.size.width / scale,
                      rectInPixels.size.height / scale);
    m_obOffsetInPixels = offsetInPixels;
    m_obOffset = KSPoint(offsetInPixels.x / scale, offsetInPixels.y / scale);
    m_obOriginalSizeInPixels = originalSizeInPixels;
    m_obOriginalSize = KSSize(originalSizeInPixels.width / scale, originalSizeInPixels.height / scale);
    m_bRotated = rotated;
}

bool KSSpriteFrame::initWithTexture(KSTexture2D* texture, const KSRect& rectInPixels, bool rotated,
                                    const KSPoint& offsetInPixels, const KSSize& originalSizeInPixels)
{
    // Retain comes before release, so passing the texture the frame already holds does not free it
    // in between.
    KS_SAFE_RETAIN(texture);
    KS_SAFE_RELEASE(m_pobTexture);
    m_pobTexture = texture;
    setValues(rectInPixels, rotated, offsetInPixels, originalSizeInPixels);
    return true;
}

bool KSSpriteFrame::initWithTextureFilename(const char* fileName, const KSRect& rectInPixels, bool rotated,
                                            const KSPoint& offsetInPixels, const KSSize& originalSizeInPixels)
{
    // The frame then holds no texture, so getTexture goes to the cache by file name; a null name
    // leaves the name empty, and getTexture then returns null.
    KS_SAFE_RELEASE_NULL(m_pobTexture);
    m_strTextureFilename = fileName ? fileName : "";
    setValues(rectInPixels, rotated, offsetInPixels, originalSizeInPixels);
    return true;
}

KSObject* KSSpriteFrame::copyWithZone(KSZone*)
{
    KSSpriteFrame* copy = new KSSpriteFrame();
    // The copy gets both the file name and the texture, and the one reference from new goes to the
    // caller.
    copy->initWithTextureFilename(m_strTextureFilename.c_str(), m_obRectInPixels, m_bRotated, m_obOffsetInPixels,
                                  m_obOriginalSizeInPixels);
    copy->setTexture(m_pobTexture);
    return copy;
}

KSTexture2D* KSSpriteFrame::getTexture()
{
    if (m_pobTexture)
        return m_pobTexture;
    if (!m_strTextureFilename.empty())
        return KSTextureCache::sharedTextureCache()->addImage(m_strTextureFilename.c_str());
    return nullptr;
}

void KSSpriteFrame::setTexture(KSTexture2D* texture)
{
    if (m_pobTexture == texture)
        return;
    KS_SAFE_RETAIN(texture);
    KS_SAFE_RELEASE(m_pobTexture);
    m_pobTexture = texture;
}

} // namespace kestrel
