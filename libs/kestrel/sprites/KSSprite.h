#pragma once

#include "base/KSAffineTransform.h"
#include "base/KSRect.h"
#include "nodes/KSNodeRGBA.h"
#include "textures/KSTextureProtocol.h"
#include "textures/ksQuad.h"

#include <cstdint>

namespace kestrel {

class KSSpriteBatchNode;
class KSSpriteFrame;
class KSTexture2D;
class KSTextureAtlas;

// A node showing one rectangle of a texture as one quad. Self-rendered it
// draws itself; inside a KSSpriteBatchNode its quad lives in the batch's
// atlas and is recomputed only when marked dirty.
class KSSprite : public KSNodeRGBA, public KSTextureProtocol {
public:
    // Atlas index of a sprite without a place in an atlas.
    static constexpr uint32_t kIndexNotInitialized = 0xFFFFFFFF;
    // Texture-cache key of the white texture given to sprites without one.
    static constexpr const char* kWhiteTextureKey = "ks_2x2_white_image";

    KSSprite() = default;
    ~KSSprite() override;

    static KSSprite* create();
    static KSSprite* create(const char* fileName);
    static KSSprite* createWithTexture(KSTexture2D* texture);
    static KSSprite* createWithSpriteFrame(KSSpriteFrame* frame);
    static KSSprite* createWithSpriteFrameName(const char* frameName);

    bool init() override;
    virtual bool initWithTexture(KSTexture2D* texture);
    virtual bool initWithTexture(KSTexture2D* texture, const KSRect& rect);
    virtual bool initWithTexture(KSTexture2D* texture, const KSRect& rect, bool rotated);
    virtual bool initWithSpriteFrame(KSSpriteFrame* frame);
    virtual bool initWithSpriteFrameName(const char* frameName);
    virtual bool initWithFile(const char* fileName);
    virtual bool initWithFile(const char* fileName, const KSRect& rect);

    void setTexture(KSTexture2D* texture) override;
    KSTexture2D* getTexture() override { return m_pobTexture; }
    void setBlendFunc(_ccBlendFunc blendFunc) override { m_sBlendFunc = blendFunc; }
    _ccBlendFunc getBlendFunc() override { return m_sBlendFunc; }

    virtual KSSpriteBatchNode* getBatchNode() { return m_pobBatchNode; }
    virtual void setBatchNode(KSSpriteBatchNode* batchNode);

    // Rectangles in points.
    virtual void setTextureRect(const KSRect& rect);
    virtual void setTextureRect(const KSRect& rect, bool rotated, const KSSize& untrimmedSize);
    virtual void setVertexRect(const KSRect& rect) { m_obRect = rect; }

    // A null frame is ignored.
    virtual void setDisplayFrame(KSSpriteFrame* frame);
    virtual bool isFrameDisplayed(KSSpriteFrame* frame);
    // A new autoreleased frame describing what the sprite shows.
    virtual KSSpriteFrame* displayFrame();
    // Does nothing when the animation or the frame index is unknown.
    virtual void setDisplayFrameWithAnimationName(const char* animationName, int frameIndex);

    virtual bool isDirty() { return m_bDirty; }
    virtual void setDirty(bool dirty) { m_bDirty = dirty; }
    virtual void setTextureCoords(const KSRect& rect);
    virtual void updateBlendFunc();
    virtual void setReorderChildDirtyRecursively();
    virtual void setDirtyRecursively(bool value);

    // Transform setters also mark a batched sprite dirty.
    using KSNode::setPosition;
    void setPosition(const KSPoint& position) override;
    void setVertexZ(float z) override;
    void setScaleX(float scale) override;
    void setScaleY(float scale) override;
    void setScale(float scale) override;
    void setSkewX(float degrees) override;
    void setSkewY(float degrees) override;
    void setAnchorPoint(const KSPoint& anchor) override;
    void setVisible(bool visible) override;
    void setRotation(float degrees) override;
    void setRotationX(float degrees) override;
    void setRotationY(float degrees) override;
    void ignoreAnchorPointForPosition(bool ignore) override;

    using KSNode::removeChild;
    void addChild(KSNode* child) override;
    void addChild(KSNode* child, int zOrder) override;
    void addChild(KSNode* child, int zOrder, int tag) override;
    void removeChild(KSNode* child, bool cleanup) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void reorderChild(KSNode* child, int zOrder) override;
    void sortAllChildren() override;

    void draw() override;
    void updateTransform() override;

    void setOpacity(uint8_t opacity) override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void setColor(const ksColor3B& color) override;
    void updateDisplayedColor(const ksColor3B& parentColor) override;
    void setOpacityModifyRGB(bool value) override;
    bool isOpacityModifyRGB() override { return m_bOpacityModifyRGB; }

    void setFlipX(bool flipX);
    bool isFlipX() const { return m_bFlipX; }
    void setFlipY(bool flipY);
    bool isFlipY() const { return m_bFlipY; }

    // The texture rectangle in points.
    const KSRect& getTextureRect() const { return m_obRect; }
    bool isTextureRectRotated() const { return m_bRectRotated; }
    const KSPoint& getOffsetPosition() const { return m_obOffsetPosition; }
    const ksQuad& getQuad() const { return m_sQuad; }

    // Written by the batch node.
    uint32_t getAtlasIndex() const { return m_uAtlasIndex; }
    void setAtlasIndex(uint32_t index) { m_uAtlasIndex = index; }
    KSTextureAtlas* getTextureAtlas() const { return m_pobTextureAtlas; }
    bool isShouldBeHidden() const { return m_bShouldBeHidden; }

protected:
    void updateColor();
    // Marks a batched sprite and its children dirty once per change.
    void markBatchedDirty();
    // Vertex positions in the sprite's own space.
    void setSelfRenderedVertices();
    // The atlas quad at this sprite's index, when it has a valid one.
    void writeQuadToAtlas();

    KSTextureAtlas* m_pobTextureAtlas = nullptr;   // the batch's, not owned
    uint32_t m_uAtlasIndex = kIndexNotInitialized;
    KSSpriteBatchNode* m_pobBatchNode = nullptr;   // weak: the batch owns the sprite
    bool m_bDirty = false;
    bool m_bRecursiveDirty = false;
    bool m_bHasChildren = false;
    bool m_bShouldBeHidden = false;
    KSAffineTransform m_transformToBatch = KSAffineTransformIdentity;
    _ccBlendFunc m_sBlendFunc = kKSBlendFuncPremultiplied;
    KSTexture2D* m_pobTexture = nullptr;
    KSRect m_obRect;
    bool m_bRectRotated = false;
    KSPoint m_obOffsetPosition;
    KSPoint m_obUnflippedOffsetPositionFromCenter;
    ksQuad m_sQuad{};
    bool m_bOpacityModifyRGB = true;
    bool m_bFlipX = false;
    bool m_bFlipY = false;
};

} // namespace kestrel
