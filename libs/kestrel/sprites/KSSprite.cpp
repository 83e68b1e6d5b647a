/*
 * Draws a textured, coloured quad, either by itself or as an entry in a KSSpriteBatchNode's
 * texture atlas. setTextureRect and setDisplayFrame fill in the quad's texture coordinates and
 * offset. Standalone sprites compute their vertices in node space right away and draw them in
 * draw(). Batched sprites instead mark themselves dirty, and updateTransform later writes
 * batch-space vertices into the atlas at m_uAtlasIndex. Transform setters, colour changes and
 * child changes keep the batch's dirty and reorder flags in step.
 */
#include "sprites/KSSprite.h"

#include "base/KSArray.h"
#include "base/KSMacros.h"
#include "core/KSDirector.h"
#include "platform/KSGLFunctions.h"
#include "platform/KSImage.h"
#include "sprites/KSAnimation.h"
#include "sprites/KSAnimationCache.h"
#include "sprites/KSAnimationFrame.h"
#include "sprites/KSSpriteBatchNode.h"
#include "sprites/KSSpriteFrame.h"
#include "sprites/KSSpriteFrameCache.h"
#include "sprites/ksForEachChildSprite.h"
#include "textures/KSGLProgram.h"
#include "textures/KSShaderCache.h"
#include "textures/KSTexture2D.h"
#include "textures/KSTextureAtlas.h"
#include "textures/KSTextureCache.h"
#include "textures/ksGLStateCache.h"
#include "textures/ksShaders.h"

#include <cstddef>
#include <utility>

namespace kestrel {

namespace {

// Returns the texture cached under kWhiteTextureKey. If there is none, it builds one from the
// fixed 2×2 pixel table, 4 bytes per pixel, and adds it to the cache. It gives null if the image
// cannot be built.
KSTexture2D* whiteTexture()
{
    KSTextureCache* cache = KSTextureCache::sharedTextureCache();
    if (KSTexture2D* texture = cache->textureForKey(KSSprite::kWhiteTextureKey))
        return texture;
    static const unsigned char kWhitePixels[16] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                   0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    KSImage* image = new KSImage();
    KSTexture2D* texture = nullptr;
    if (image->initWithImageData(kWhitePixels, sizeof kWhitePixels, kFmtRawData, 2, 2, 8))
        texture = cache->addUIImage(image, KSSprite::kWhiteTextureKey);
    image->release();
    return texture;
}

// On a failed init, the object is deleted rather than autoreleased and the caller gets null.
template <typename T>
T* autoreleased(T* object, bool initialised)
{
    if (initialised) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

} // namespace

KSSprite::~KSSprite()
{
    KS_SAFE_RELEASE(m_pobTexture);
}

KSSprite* KSSprite::create()
{
    KSSprite* sprite = new KSSprite();
    return autoreleased(sprite, sprite->init());
}

KSSprite* KSSprite::create(const char* fileName)
{
    KSSprite* sprite = new KSSprite();
    return autoreleased(sprite, sprite->initWithFile(fileName));
}

KSSprite* KSSprite::createWithTexture(KSTexture2D* texture)
{
    KSSprite* sprite = new KSSprite();
    return autoreleased(sprite, sprite->initWithTexture(texture));
}

KSSprite* KSSprite::createWithSpriteFrame(KSSpriteFrame* frame)
{
    if (!frame)
        return nullptr;
    KSSprite* sprite = new KSSprite();
    return autoreleased(sprite, sprite->initWithSpriteFrame(frame));
}

// A name the frame cache cannot resolve yields a null frame, so this returns null.
KSSprite* KSSprite::createWithSpriteFrameName(const char* frameName)
{
    return createWithSpriteFrame(KSSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frameName));
}

bool KSSprite::init()
{
    // A null texture leads setTexture to the fallback texture, with a zero rect.
    return initWithTexture(nullptr, KSRectZero);
}

bool KSSprite::initWithTexture(KSTexture2D* texture)
{
    KSRect rect;
    if (texture)
        rect.size = texture->getContentSize();
    return initWithTexture(texture, rect);
}

bool KSSprite::initWithTexture(KSTexture2D* texture, const KSRect& rect)
{
    return initWithTexture(texture, rect, false);
}

// setTexture must come before setTextureRect, because the texture coordinates are divided by the
// texture's pixel size. The last call, setBatchNode(nullptr), clears the atlas state and writes
// the standalone vertices.
bool KSSprite::initWithTexture(KSTexture2D* texture, const KSRect& rect, bool rotated)
{
    if (!KSNodeRGBA::init())
        return false;
    m_pobBatchNode = nullptr;
    m_bRecursiveDirty = false;
    setDirty(false);
    m_bOpacityModifyRGB = true;
    m_sBlendFunc = kKSBlendFuncPremultiplied;
    m_bFlipX = m_bFlipY = false;
    KSNode::setAnchorPoint(KSPoint(0.5f, 0.5f));
    m_obOffsetPosition = KSPointZero;
    m_bHasChildren = false;

    m_sQuad = ksQuad{};
    const ksColor4B white{255, 255, 255, 255};
    m_sQuad.bl.colors = m_sQuad.br.colors = m_sQuad.tl.colors = m_sQuad.tr.colors = white;

    setShaderProgram(KSShaderCache::sharedShaderCache()->programForKey(kKSShader_PositionTextureColor));
    setTexture(texture);
    setTextureRect(rect, rotated, rect.size);
    setBatchNode(nullptr);
    return true;
}

bool KSSprite::initWithSpriteFrame(KSSpriteFrame* frame)
{
    if (!frame)
        return false;
    // The frame's rect is used first. setDisplayFrame then applies the frame's offset, rotation
    // and original size.
    const bool ok = initWithTexture(frame->getTexture(), frame->getRect());
    setDisplayFrame(frame);
    return ok;
}

bool KSSprite::initWithSpriteFrameName(const char* frameName)
{
    // An unknown name has no frame to show.
    return initWithSpriteFrame(KSSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frameName));
}

bool KSSprite::initWithFile(const char* fileName)
{
    KSTexture2D* texture = fileName ? KSTextureCache::sharedTextureCache()->addImage(fileName) : nullptr;
    // A null name or a failed load returns false without initialising the sprite.
    return texture && initWithTexture(texture);
}

bool KSSprite::initWithFile(const char* fileName, const KSRect& rect)
{
    KSTexture2D* texture = fileName ? KSTextureCache::sharedTextureCache()->addImage(fileName) : nullptr;
    return texture && initWithTexture(texture, rect);
}

void KSSprite::setTexture(KSTexture2D* texture)
{
    // A null texture means the fallback texture.
    if (!texture)
        texture = whiteTexture();
    // A batch draws one texture.
    if (m_pobBatchNode || texture == m_pobTexture)
        return;
    // The new texture is retained before the old one is released. The blend function follows the
    // texture's alpha mode.
    KS_SAFE_RETAIN(texture);
    KS_SAFE_RELEASE(m_pobTexture);
    m_pobTexture = texture;
    updateBlendFunc();
}

void KSSprite::updateBlendFunc()
{
    // Premultiplied textures blend as premultiplied and scale RGB by opacity. All other textures,
    // including a null one, blend straight.
    if (m_pobTexture && m_pobTexture->hasPremultipliedAlpha()) {
        m_sBlendFunc = kKSBlendFuncPremultiplied;
        setOpacityModifyRGB(true);
    } else {
        m_sBlendFunc = kKSBlendFuncStraight;
        setOpacityModifyRGB(false);
    }
}

void KSSprite::setTextureRect(const KSRect& rect)
{
    setTextureRect(rect, false, rect.size);
}

void KSSprite::setTextureRect(const KSRect& rect, bool rotated, const KSSize& untrimmedSize)
{
    m_bRectRotated = rotated;
    // The content size is the untrimmed size, while the drawn quad covers only the rect. The
    // offset centres the rect inside the content, then shifts it by the frame's offset, mirrored
    // on flipped axes.
    setContentSize(untrimmedSize);
    setVertexRect(rect);
    setTextureCoords(rect);

    KSPoint relativeOffset = m_obUnflippedOffsetPositionFromCenter;
    if (m_bFlipX)
        relativeOffset.x = -relativeOffset.x;
    if (m_bFlipY)
        relativeOffset.y = -relativeOffset.y;
    // Example: content 100×80, rect 60×40 and offset (5, −3) with flipX give (−5 + 20, −3 + 20) =
    // (15, 17).
    m_obOffsetPosition.x = relativeOffset.x + (m_obContentSize.width - m_obRect.size.width) / 2;
    m_obOffsetPosition.y = relativeOffset.y + (m_obContentSize.height - m_obRect.size.height) / 2;

    // A batched sprite only marks itself dirty, since its vertices are written later by
    // updateTransform.
    if (m_pobBatchNode)
        setDirty(true);
    else
        setSelfRenderedVertices();
}

// The quad is placed in the node's own space, from the offset to offset plus rect size, with no
// transform applied.
void KSSprite::setSelfRenderedVertices()
{
    const float x1 = m_obOffsetPosition.x;
    const float y1 = m_obOffsetPosition.y;
    const float x2 = x1 + m_obRect.size.width;
    const float y2 = y1 + m_obRect.size.height;
    m_sQuad.bl.vertices = ksVertex3F{x1, y1, 0.0f};
    m_sQuad.br.vertices = ksVertex3F{x2, y1, 0.0f};
    m_sQuad.tl.vertices = ksVertex3F{x1, y2, 0.0f};
    m_sQuad.tr.vertices = ksVertex3F{x2, y2, 0.0f};
}

void KSSprite::setTextureCoords(const KSRect& rectInPoints)
{
    // The rect is in points and is scaled to pixels, then divided by the texture's pixel size.
    // Example: scale 2 and rect (10, 20, 30, 40) on a 256×256 texture give left 20/256, right
    // 80/256, top 40/256 and bottom 120/256.
    const float scale = KSDirector::sharedDirector()->getContentScaleFactor();
    const KSRect rect(rectInPoints.origin.x * scale, rectInPoints.origin.y * scale, rectInPoints.size.width * scale,
                      rectInPoints.size.height * scale);
    // A batched sprite samples the atlas's texture, not its own.
    KSTexture2D* texture = m_pobBatchNode ? m_pobTextureAtlas->getTexture() : m_pobTexture;
    if (!texture)
        return;
    const float atlasWidth = static_cast<float>(texture->getPixelsWide());
    const float atlasHeight = static_cast<float>(texture->getPixelsHigh());
    // A missing or zero-size texture leaves the old coordinates in place.
    if (atlasWidth <= 0.0f || atlasHeight <= 0.0f)
        return;

    // A rotated rect is stored with width and height swapped in the texture, so height extends u
    // and width extends v. For the same reason, flipX swaps v and flipY swaps u.
    if (m_bRectRotated) {
        float left = rect.origin.x / atlasWidth;
        float right = (rect.origin.x + rect.size.height) / atlasWidth;
        float top = rect.origin.y / atlasHeight;
        float bottom = (rect.origin.y + rect.size.width) / atlasHeight;
        if (m_bFlipX)
            std::swap(top, bottom);
        if (m_bFlipY)
            std::swap(left, right);
        m_sQuad.bl.texCoords = ksTex2F{left, top};
        m_sQuad.br.texCoords = ksTex2F{left, bottom};
        m_sQuad.tl.texCoords = ksTex2F{right, top};
        m_sQuad.tr.texCoords = ksTex2F{right, bottom};
    } else {
        float left = rect.origin.x / atlasWidth;
        float right = (rect.origin.x + rect.size.width) / atlasWidth;
        float top = rect.origin.y / atlasHeight;
        float bottom = (rect.origin.y + rect.size.height) / atlasHeight;
        if (m_bFlipX)
            std::swap(left, right);
        if (m_bFlipY)
            std::swap(top, bottom);
        m_sQuad.bl.texCoords = ksTex2F{left, bottom};
        m_sQuad.br.texCoords = ksTex2F{right, bottom};
        m_sQuad.tl.texCoords = ksTex2F{left, top};
        m_sQuad.tr.texCoords = ksTex2F{right, top};
    }
}

void KSSprite::writeQuadToAtlas()
{
    // An index at or past the atlas capacity writes nothing.
    if (m_pobTextureAtlas && m_uAtlasIndex < m_pobTextureAtlas->getCapacity())
        m_pobTextureAtlas->updateQuad(&m_sQuad, m_uAtlasIndex);
}

// Runs only while dirty. A parent sprite's batch transform must already be current, because the
// child's transform is composed onto it.
void KSSprite::updateTransform()
{
    if (isDirty()) {
        KSSprite* parentSprite = (m_pParent && m_pParent != m_pobBatchNode) ? dynamic_cast<KSSprite*>(m_pParent)
                                                                             : nullptr;
        // A hidden sprite, or one under a hidden parent sprite, collapses all four vertices to the
        // origin, so it covers no area in the atlas. It also marks itself hidden for its own
        // children.
        if (!m_bVisible || (parentSprite && parentSprite->m_bShouldBeHidden)) {
            m_sQuad.br.vertices = m_sQuad.tl.vertices = m_sQuad.tr.vertices = m_sQuad.bl.vertices =
                ksVertex3F{0.0f, 0.0f, 0.0f};
            m_bShouldBeHidden = true;
        } else {
            m_bShouldBeHidden = false;
            if (!parentSprite)
                m_transformToBatch = nodeToParentTransform();
            else
                m_transformToBatch = KSAffineTransformConcat(nodeToParentTransform(), parentSprite->m_transformToBatch);

            const KSAffineTransform& t = m_transformToBatch;
            const float x1 = m_obOffsetPosition.x;
            const float y1 = m_obOffsetPosition.y;
            const float x2 = x1 + m_obRect.size.width;
            const float y2 = y1 + m_obRect.size.height;
            const float z = m_fVertexZ;
            // Each corner of the offset rect goes through the affine transform into batch space.
            m_sQuad.bl.vertices = ksVertex3F{t.a * x1 + t.c * y1 + t.tx, t.b * x1 + t.d * y1 + t.ty, z};
            m_sQuad.br.vertices = ksVertex3F{t.a * x2 + t.c * y1 + t.tx, t.b * x2 + t.d * y1 + t.ty, z};
            m_sQuad.tr.vertices = ksVertex3F{t.a * x2 + t.c * y2 + t.tx, t.b * x2 + t.d * y2 + t.ty, z};
            m_sQuad.tl.vertices = ksVertex3F{t.a * x1 + t.c * y2 + t.tx, t.b * x1 + t.d * y2 + t.ty, z};
        }
        writeQuadToAtlas();
        m_bRecursiveDirty = false;
        setDirty(false);
    }
    KSNode::updateTransform();
}

void KSSprite::draw()
{
    // Nothing is drawn without a shader program or a texture.
    KSGLProgram* program = getShaderProgram();
    if (!program || !m_pobTexture)
        return;
    ksGLEnable(m_uGLServerState);
    program->use();
    program->setUniformsForBuiltins();
    ksGLBlendFunc(m_sBlendFunc.src, m_sBlendFunc.dst);
    ksGLBindTexture2D(m_pobTexture->getName());
    ksGLEnableVertexAttribs(kKSVertexAttribFlag_PosColorTex);

    KSGLFunctions& gl = ksGL();
    // The attribute pointers read straight from m_sQuad in client memory. The stride is one
    // vertex, and each attribute is found at its member's offset.
    const char* base = reinterpret_cast<const char*>(&m_sQuad);
    constexpr GLsizei stride = sizeof(ksQuadVertex);
    gl.vertexAttribPointer(kKSVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, stride,
                           base + offsetof(ksQuadVertex, vertices));
    gl.vertexAttribPointer(kKSVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                           base + offsetof(ksQuadVertex, texCoords));
    gl.vertexAttribPointer(kKSVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                           base + offsetof(ksQuadVertex, colors));
    // The four quad vertices are drawn as a two-triangle strip.
    gl.drawArrays(GL_TRIANGLE_STRIP, 0, 4);
    ++g_uNumberOfDraws;
}

void KSSprite::addChild(KSNode* child)
{
    addChild(child, child ? child->getZOrder() : 0, child ? child->getTag() : kInvalidTag);
}

void KSSprite::addChild(KSNode* child, int zOrder)
{
    addChild(child, zOrder, child ? child->getTag() : kInvalidTag);
}

void KSSprite::addChild(KSNode* child, int zOrder, int tag)
{
    if (!KS_CHECK(child != nullptr, "KSSprite::addChild: child is null"))
        return;
    // In a batch, the child must be a sprite without a parent, and the batch must make room for
    // it. It is appended to the atlas before the node tree takes it.
    if (m_pobBatchNode) {
        KSSprite* childSprite = dynamic_cast<KSSprite*>(child);
        // A batch holds sprites of its own texture only.
        if (!KS_CHECK(childSprite != nullptr, "KSSprite::addChild: a batched sprite takes only sprites"))
            return;
        if (!KS_CHECK(child->getParent() == nullptr, "KSSprite::addChild: child already has a parent"))
            return;
        if (!m_pobBatchNode->makeRoomFor(childSprite))
            return;
        m_pobBatchNode->appendChild(childSprite);
        if (!m_bReorderChildDirty)
            setReorderChildDirtyRecursively();
    }
    KSNode::addChild(child, zOrder, tag);
    m_bHasChildren = true;
}

void KSSprite::reorderChild(KSNode* child, int zOrder)
{
    // A null child or an unchanged z order does nothing.
    if (!child || zOrder == child->getZOrder())
        return;
    // In a batch, the reorder flag is raised up the sprite chain and the batch is told to reorder,
    // unless the flag is already set.
    if (m_pobBatchNode && !m_bReorderChildDirty) {
        setReorderChildDirtyRecursively();
        m_pobBatchNode->reorderBatch(true);
    }
    KSNode::reorderChild(child, zOrder);
}

void KSSprite::removeChild(KSNode* child, bool cleanup)
{
    // A child this sprite does not hold is ignored. A batched sprite child leaves the atlas before
    // it leaves the tree.
    if (!child || !m_pChildren || !m_pChildren->containsObject(child))
        return;
    if (m_pobBatchNode) {
        if (KSSprite* childSprite = dynamic_cast<KSSprite*>(child))
            m_pobBatchNode->removeSpriteFromAtlas(childSprite);
    }
    KSNode::removeChild(child, cleanup);
}

void KSSprite::removeAllChildrenWithCleanup(bool cleanup)
{
    // Every child sprite is taken out of the atlas before the tree clears its children.
    if (m_pobBatchNode)
        ksForEachChildSprite(m_pChildren, [this](KSSprite* child) { m_pobBatchNode->removeSpriteFromAtlas(child); });
    KSNode::removeAllChildrenWithCleanup(cleanup);
    m_bHasChildren = false;
}

void KSSprite::sortAllChildren()
{
    // Sorting runs only after a reorder was flagged.
    if (!m_bReorderChildDirty)
        return;
    KSNode::sortAllChildren();
    if (m_pobBatchNode && m_pChildren) {
        // In a batch, each child also sorts its own children.
        for (uint32_t i = 0; i < m_pChildren->count(); ++i) {
            if (KSNode* child = static_cast<KSNode*>(m_pChildren->objectAtIndex(i)))
                child->sortAllChildren();
        }
    }
    m_bReorderChildDirty = false;
}

void KSSprite::setReorderChildDirtyRecursively()
{
    // The early return stops at a sprite that is already flagged, so each ancestor chain is walked
    // only once, up to the batch node.
    if (m_bReorderChildDirty)
        return;
    m_bReorderChildDirty = true;
    for (KSNode* node = m_pParent; node && node != m_pobBatchNode; node = node->getParent()) {
        if (KSSprite* sprite = dynamic_cast<KSSprite*>(node))
            sprite->setReorderChildDirtyRecursively();
    }
}

void KSSprite::setDirtyRecursively(bool value)
{
    // Only this sprite takes the given value. Its children are always set dirty, never clean.
    m_bRecursiveDirty = value;
    setDirty(value);
    if (m_bHasChildren)
        ksForEachChildSprite(m_pChildren, [](KSSprite* child) { child->setDirtyRecursively(true); });
}

// This applies only to batched sprites. A sprite already marked recursively dirty is skipped.
// Children are marked too, because their batch-space vertices depend on this sprite's transform.
void KSSprite::markBatchedDirty()
{
    if (m_pobBatchNode && !m_bRecursiveDirty) {
        m_bRecursiveDirty = true;
        setDirty(true);
        if (m_bHasChildren)
            setDirtyRecursively(true);
    }
}

// This and each transform setter below forward to KSNode, then mark the sprite dirty if it is
// batched.
void KSSprite::setPosition(const KSPoint& position)
{
    KSNode::setPosition(position);
    markBatchedDirty();
}

void KSSprite::setVertexZ(float z)
{
    KSNode::setVertexZ(z);
    markBatchedDirty();
}

void KSSprite::setScaleX(float scale)
{
    KSNode::setScaleX(scale);
    markBatchedDirty();
}

void KSSprite::setScaleY(float scale)
{
    KSNode::setScaleY(scale);
    markBatchedDirty();
}

void KSSprite::setScale(float scale)
{
    KSNode::setScale(scale);
    markBatchedDirty();
}

void KSSprite::setSkewX(float degrees)
{
    KSNode::setSkewX(degrees);
    markBatchedDirty();
}

void KSSprite::setSkewY(float degrees)
{
    KSNode::setSkewY(degrees);
    markBatchedDirty();
}

void KSSprite::setAnchorPoint(const KSPoint& anchor)
{
    KSNode::setAnchorPoint(anchor);
    markBatchedDirty();
}

void KSSprite::setVisible(bool visible)
{
    KSNode::setVisible(visible);
    markBatchedDirty();
}

void KSSprite::setRotation(float degrees)
{
    KSNode::setRotation(degrees);
    markBatchedDirty();
}

void KSSprite::setRotationX(float degrees)
{
    KSNode::setRotationX(degrees);
    markBatchedDirty();
}

void KSSprite::setRotationY(float degrees)
{
    KSNode::setRotationY(degrees);
    markBatchedDirty();
}

void KSSprite::ignoreAnchorPointForPosition(bool ignore)
{
    KSNode::ignoreAnchorPointForPosition(ignore);
}

void KSSprite::setFlipX(bool flipX)
{
    if (m_bFlipX == flipX)
        return;
    m_bFlipX = flipX;
    // The same rect, rotation and size are reapplied, so the texture coordinates swap and the
    // offset is mirrored.
    setTextureRect(m_obRect, m_bRectRotated, m_obContentSize);
}

void KSSprite::setFlipY(bool flipY)
{
    if (m_bFlipY == flipY)
        return;
    m_bFlipY = flipY;
    setTextureRect(m_obRect, m_bRectRotated, m_obContentSize);
}

void KSSprite::updateColor()
{
    // Example: a colour channel of 200 at opacity 128 with premultiplying gives 200 × 128/255 ≈
    // 100.4, truncated to 100.
    ksColor4B color{m_tDisplayedColor.r, m_tDisplayedColor.g, m_tDisplayedColor.b, m_cDisplayedOpacity};
    if (m_bOpacityModifyRGB) {
        const float factor = static_cast<float>(m_cDisplayedOpacity) / 255.0f;
        color.r = static_cast<uint8_t>(static_cast<float>(color.r) * factor);
        color.g = static_cast<uint8_t>(static_cast<float>(color.g) * factor);
        color.b = static_cast<uint8_t>(static_cast<float>(color.b) * factor);
    }
    m_sQuad.bl.colors = m_sQuad.br.colors = m_sQuad.tl.colors = m_sQuad.tr.colors = color;
    // A batched sprite that has an atlas slot writes its quad at once. Without a slot, it waits as
    // dirty.
    if (m_pobBatchNode) {
        if (m_uAtlasIndex != kIndexNotInitialized)
            writeQuadToAtlas();
        else
            setDirty(true);
    }
}

void KSSprite::setOpacity(uint8_t opacity)
{
    KSNodeRGBA::setOpacity(opacity);
    updateColor();
}

void KSSprite::updateDisplayedOpacity(uint8_t parentOpacity)
{
    KSNodeRGBA::updateDisplayedOpacity(parentOpacity);
    updateColor();
}

void KSSprite::setColor(const ksColor3B& color)
{
    KSNodeRGBA::setColor(color);
    updateColor();
}

void KSSprite::updateDisplayedColor(const ksColor3B& parentColor)
{
    KSNodeRGBA::updateDisplayedColor(parentColor);
    updateColor();
}

void KSSprite::setOpacityModifyRGB(bool value)
{
    if (m_bOpacityModifyRGB == value)
        return;
    m_bOpacityModifyRGB = value;
    updateColor();
}

void KSSprite::setBatchNode(KSSpriteBatchNode* batchNode)
{
    // The batch node and its atlas are not retained here.
    m_pobBatchNode = batchNode;
    // Without a batch, the atlas index and dirty flags are reset and the vertices are computed in
    // node space.
    if (!batchNode) {
        m_uAtlasIndex = kIndexNotInitialized;
        m_pobTextureAtlas = nullptr;
        m_bRecursiveDirty = false;
        setDirty(false);
        setSelfRenderedVertices();
    } else {
        // With a batch, the transform restarts at identity until updateTransform computes it.
        m_transformToBatch = KSAffineTransformIdentity;
        m_pobTextureAtlas = batchNode->getTextureAtlas();
    }
}

void KSSprite::setDisplayFrame(KSSpriteFrame* frame)
{
    if (!frame)
        return;
    // The offset is set before setTextureRect, which reads it. setTexture does nothing for a
    // batched sprite, so a batched sprite keeps its texture.
    m_obUnflippedOffsetPositionFromCenter = frame->getOffset();
    KSTexture2D* texture = frame->getTexture();
    if (texture != m_pobTexture)
        setTexture(texture);
    m_bRectRotated = frame->isRotated();
    setTextureRect(frame->getRect(), m_bRectRotated, frame->getOriginalSize());
}

bool KSSprite::isFrameDisplayed(KSSpriteFrame* frame)
{
    if (!frame)
        return false;
    KSTexture2D* texture = frame->getTexture();
    const GLuint frameName = texture ? texture->getName() : 0;
    const GLuint ownName = m_pobTexture ? m_pobTexture->getName() : 0;
    // A missing texture counts as name 0. Rotation and original size are not compared.
    return frame->getRect().equals(m_obRect) && frameName == ownName &&
           frame->getOffset().equals(m_obUnflippedOffsetPositionFromCenter);
}

KSSpriteFrame* KSSprite::displayFrame()
{
    // The frame is built in pixels: rect, offset and size are all scaled by the content scale
    // factor.
    const float scale = KSDirector::sharedDirector()->getContentScaleFactor();
    const KSRect rect(m_obRect.origin.x * scale, m_obRect.origin.y * scale, m_obRect.size.width * scale,
                      m_obRect.size.height * scale);
    const KSPoint offset(m_obUnflippedOffsetPositionFromCenter.x * scale,
                         m_obUnflippedOffsetPositionFromCenter.y * scale);
    const KSSize size(m_obContentSize.width * scale, m_obContentSize.height * scale);
    return KSSpriteFrame::createWithTexture(m_pobTexture, rect, m_bRectRotated, offset, size);
}

void KSSprite::setDisplayFrameWithAnimationName(const char* animationName, int frameIndex)
{
    if (!animationName)
        return;
    KSAnimation* animation = KSAnimationCache::sharedAnimationCache()->animationByName(animationName);
    // A null name, an unknown animation, a missing frame list or a negative index all leave the
    // display unchanged.
    if (!animation || !animation->getFrames() || frameIndex < 0)
        return;
    KSAnimationFrame* frame =
        dynamic_cast<KSAnimationFrame*>(animation->getFrames()->objectAtIndex(static_cast<uint32_t>(frameIndex)));
    if (frame)
        setDisplayFrame(frame->getSpriteFrame());
}

} // namespace kestrel
