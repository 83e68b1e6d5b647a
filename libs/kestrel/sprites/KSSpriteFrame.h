#pragma once

#include "base/KSObject.h"
#include "base/KSPoint.h"
#include "base/KSRect.h"
#include "base/KSSize.h"

#include <string>

namespace kestrel {

class KSTexture2D;

// A named picture of a sprite sheet: its rectangle in the texture, whether it
// is stored turned by 90 degrees, and how it was trimmed. Values are given in
// pixels; their point forms are computed once from the content scale factor.
class KSSpriteFrame : public KSObject {
public:
    KSSpriteFrame() = default;
    ~KSSpriteFrame() override;

    static KSSpriteFrame* createWithTexture(KSTexture2D* texture, const KSRect& rectInPixels, bool rotated,
                                            const KSPoint& offsetInPixels, const KSSize& originalSizeInPixels);

    bool initWithTexture(KSTexture2D* texture, const KSRect& rectInPixels, bool rotated,
                         const KSPoint& offsetInPixels, const KSSize& originalSizeInPixels);
    bool initWithTextureFilename(const char* fileName, const KSRect& rectInPixels, bool rotated,
                                 const KSPoint& offsetInPixels, const KSSize& originalSizeInPixels);

    KSObject* copyWithZone(KSZone* zone) override;

    // The texture; for a frame known by file name only, the cache's texture
    // of that file (not stored in the frame).
    KSTexture2D* getTexture();
    void setTexture(KSTexture2D* texture);
    const std::string& getTextureFilename() const { return m_strTextureFilename; }

    const KSRect& getRect() const { return m_obRect; }
    const KSRect& getRectInPixels() const { return m_obRectInPixels; }
    bool isRotated() const { return m_bRotated; }
    const KSPoint& getOffset() const { return m_obOffset; }
    const KSPoint& getOffsetInPixels() const { return m_obOffsetInPixels; }
    const KSSize& getOriginalSize() const { return m_obOriginalSize; }
    const KSSize& getOriginalSizeInPixels() const { return m_obOriginalSizeInPixels; }

private:
    void setValues(const KSRect& rectInPixels, bool rotated, const KSPoint& offsetInPixels,
                   const KSSize& originalSizeInPixels);

    KSPoint m_obOffset;
    KSSize m_obOriginalSize;
    KSRect m_obRectInPixels;
    bool m_bRotated = false;
    KSRect m_obRect;
    KSPoint m_obOffsetInPixels;
    KSSize m_obOriginalSizeInPixels;
    KSTexture2D* m_pobTexture = nullptr;
    std::string m_strTextureFilename;
};

} // namespace kestrel
