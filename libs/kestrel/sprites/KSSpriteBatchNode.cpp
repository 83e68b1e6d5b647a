/*
 * Keeps the batch's texture atlas and its flat descendants array in step, so that every batched
 * sprite's quad sits at the atlas index equal to its position in descendants, and draws all the
 * quads with one call. Adding a sprite checks its type, texture and parent, grows the atlas for
 * its whole subtree, then appends the sprite and its sprite descendants depth-first at the end.
 * Removal deletes the quad and shifts the indices of every later sprite down by one. Each visit
 * re-sorts only when marked dirty, walking the tree in z order and swapping quads into place; draw
 * then refreshes the children's quads before drawing.
 */
#include "sprites/KSSpriteBatchNode.h"

#include "base/KSArray.h"
#include "base/KSMacros.h"
#include "math/mxGLMatrix.h"
#include "platform/KSLog.h"
#include "sprites/KSSprite.h"
#include "sprites/ksForEachChildSprite.h"
#include "textures/KSGLProgram.h"
#include "textures/KSShaderCache.h"
#include "textures/KSTexture2D.h"
#include "textures/KSTextureAtlas.h"
#include "textures/KSTextureCache.h"
#include "textures/ksGLStateCache.h"
#include "textures/ksShaders.h"

#include <algorithm>
#include <cstdint>

namespace kestrel {

KSSpriteBatchNode::~KSSpriteBatchNode()
{
    KS_SAFE_RELEASE(m_pobTextureAtlas);
    KS_SAFE_RELEASE(m_pobDescendants);
}

KSSpriteBatchNode* KSSpriteBatchNode::create(const char* fileImage, uint32_t capacity)
{
    // A null file name or an image the cache cannot load yields null without building a node.
    KSTexture2D* texture = fileImage ? KSTextureCache::sharedTextureCache()->addImage(fileImage) : nullptr;
    return texture ? createWithTexture(texture, capacity) : nullptr;
}

KSSpriteBatchNode* KSSpriteBatchNode::createWithTexture(KSTexture2D* texture, uint32_t capacity)
{
    KSSpriteBatchNode* batch = new KSSpriteBatchNode();
    if (batch->initWithTexture(texture, capacity)) {
        batch->autorelease();
        return batch;
    }
    delete batch;
    return nullptr;
}

bool KSSpriteBatchNode::init()
{
    // Capacity 0 selects kDefaultCapacity in initWithTexture.
    KSTexture2D* texture = new KSTexture2D();
    texture->autorelease();
    return initWithTexture(texture, 0);
}

bool KSSpriteBatchNode::initWithTexture(KSTexture2D* texture, uint32_t capacity)
{
    m_blendFunc = kKSBlendFuncPremultiplied;
    // Capacity 0 becomes 29, and anything above kMaxCapacity is clamped: a request for 20000 gives
    // 16384.
    if (capacity == 0)
        capacity = kDefaultCapacity;
    capacity = std::min(capacity, kMaxCapacity);
    // Dropping any earlier atlas lets init run again on the same node.
    KS_SAFE_RELEASE_NULL(m_pobTextureAtlas);
    m_pobTextureAtlas = new KSTextureAtlas();
    if (!m_pobTextureAtlas->initWithTexture(texture, capacity))
        return false;
    // The blend function starts premultiplied and becomes straight only when the texture lacks
    // premultiplied alpha.
    updateBlendFunc();

    // Children and descendants are rebuilt empty, sized to the clamped capacity.
    KS_SAFE_RELEASE(m_pChildren);
    m_pChildren = new KSArray(capacity);
    KS_SAFE_RELEASE(m_pobDescendants);
    m_pobDescendants = new KSArray(capacity);

    setShaderProgram(KSShaderCache::sharedShaderCache()->programForKey(kKSShader_PositionTextureColor));
    return true;
}

KSTexture2D* KSSpriteBatchNode::getTexture()
{
    return m_pobTextureAtlas ? m_pobTextureAtlas->getTexture() : nullptr;
}

void KSSpriteBatchNode::setTexture(KSTexture2D* texture)
{
    if (!m_pobTextureAtlas)
        return;
    m_pobTextureAtlas->setTexture(texture);
    updateBlendFunc();
}

void KSSpriteBatchNode::updateBlendFunc()
{
    KSTexture2D* texture = getTexture();
    // Only ever switches to straight; a later premultiplied texture leaves the straight blend in
    // place.
    if (texture && !texture->hasPremultipliedAlpha())
        m_blendFunc = kKSBlendFuncStraight;
}

bool KSSpriteBatchNode::increaseAtlasCapacity()
{
    const uint32_t current = m_pobTextureAtlas->getCapacity();
    // The sum is taken in 64 bits and clamped. Example: capacity 29 gives 30 * 4 / 3 = 40; at
    // 16384 the clamp gives 16384, so grown <= current and growth fails.
    const uint32_t grown = static_cast<uint32_t>(std::min<uint64_t>((uint64_t{current} + 1) * 4 / 3, kMaxCapacity));
    if (grown <= current || !m_pobTextureAtlas->resizeCapacity(grown)) {
        KSLog("sprite batch: the atlas cannot grow beyond %u quads", static_cast<unsigned>(current));
        return false;
    }
    return true;
}

void KSSpriteBatchNode::addChild(KSNode* child)
{
    // A null child gets z order 0 and kInvalidTag; the three-argument overload then refuses it at
    // its sprite check.
    addChild(child, child ? child->getZOrder() : 0, child ? child->getTag() : kInvalidTag);
}

void KSSpriteBatchNode::addChild(KSNode* child, int zOrder)
{
    addChild(child, zOrder, child ? child->getTag() : kInvalidTag);
}

void KSSpriteBatchNode::addChild(KSNode* child, int zOrder, int tag)
{
    // dynamic_cast of null is null, so null children are refused here too.
    KSSprite* sprite = dynamic_cast<KSSprite*>(child);
    if (!KS_CHECK(sprite != nullptr, "KSSpriteBatchNode::addChild: only sprites can be batched"))
        return;
    KSTexture2D* texture = getTexture();
    // Textures are compared by GL name, so a different texture object with the same name is
    // accepted.
    if (!KS_CHECK(texture && sprite->getTexture() && sprite->getTexture()->getName() == texture->getName(),
                  "KSSpriteBatchNode::addChild: the sprite uses another texture"))
        return;
    if (!KS_CHECK(child->getParent() == nullptr, "KSSpriteBatchNode::addChild: child already has a parent"))
        return;
    // Room for the whole subtree is reserved before KSNode::addChild, so a failed growth leaves
    // the scene graph unchanged.
    if (!makeRoomFor(sprite))
        return;
    KSNode::addChild(child, zOrder, tag);
    appendChild(sprite);
}

namespace {

// Counts the sprite plus every sprite below it. Example: a sprite with two children, one of which
// has a child, gives 4.
uint64_t spritesIn(KSSprite* sprite)
{
    uint64_t count = 1;
    ksForEachChildSprite(sprite->getChildren(), [&count](KSSprite* child) { count += spritesIn(child); });
    return count;
}

} // namespace

bool KSSpriteBatchNode::makeRoomFor(KSSprite* sprite)
{
    // Example: 29 quads in a capacity of 29 plus a three-sprite subtree needs 32, so one growth to
    // 40 suffices.
    const uint64_t needed = uint64_t{m_pobTextureAtlas->getTotalQuads()} + spritesIn(sprite);
    while (needed > m_pobTextureAtlas->getCapacity()) {
        if (!increaseAtlasCapacity())
            return false;
    }
    return true;
}

void KSSpriteBatchNode::appendChild(KSSprite* sprite)
{
    // Makes the next sortAllChildren reassign indices by z order.
    m_bReorderChildDirty = true;
    sprite->setBatchNode(this);
    sprite->setDirty(true);
    // When the sprite stays out, its children are skipped as well, because the return comes before
    // the recursion.
    if (m_pobTextureAtlas->getTotalQuads() == m_pobTextureAtlas->getCapacity() && !increaseAtlasCapacity()) {
        // Without room the sprite stays out of the atlas and is not drawn.
        sprite->setBatchNode(nullptr);
        return;
    }
    m_pobDescendants->addObject(sprite);
    // Appending keeps position in descendants equal to atlas index; the recursion below puts each
    // parent before its children.
    const uint32_t index = m_pobDescendants->count() - 1;
    sprite->setAtlasIndex(index);
    m_pobTextureAtlas->insertQuad(&sprite->getQuad(), index);
    ksForEachChildSprite(sprite->getChildren(), [this](KSSprite* child) { appendChild(child); });
}

void KSSpriteBatchNode::removeSpriteFromAtlas(KSSprite* sprite)
{
    const uint32_t index = sprite->getAtlasIndex();
    // Sprites never placed hold kIndexNotInitialized and skip the atlas removal.
    if (index < m_pobTextureAtlas->getTotalQuads())
        m_pobTextureAtlas->removeQuadAtIndex(index);
    sprite->setBatchNode(nullptr);

    const uint32_t position = m_pobDescendants->indexOfObject(sprite);
    if (position != 0xFFFFFFFF) {
        m_pobDescendants->removeObjectAtIndex(position);
        // Later sprites follow the atlas's shifted quads. Example: removing index 2 of 5 moves the
        // sprites at 3 and 4 to 2 and 3.
        for (uint32_t i = position; i < m_pobDescendants->count(); ++i) {
            KSSprite* later = static_cast<KSSprite*>(m_pobDescendants->objectAtIndex(i));
            later->setAtlasIndex(later->getAtlasIndex() - 1);
        }
    }
    // Each child's removal shifts the remaining indices again.
    ksForEachChildSprite(sprite->getChildren(), [this](KSSprite* child) { removeSpriteFromAtlas(child); });
}

void KSSpriteBatchNode::removeChild(KSNode* child, bool cleanup)
{
    // Nodes that are not direct children are ignored.
    if (!child || !m_pChildren || !m_pChildren->containsObject(child))
        return;
    if (KSSprite* sprite = dynamic_cast<KSSprite*>(child))
        removeSpriteFromAtlas(sprite);
    KSNode::removeChild(child, cleanup);
}

void KSSpriteBatchNode::removeAllChildrenWithCleanup(bool cleanup)
{
    // Every descendant loses its batch before the nodes go, then descendants and atlas are emptied
    // together.
    for (uint32_t i = 0; i < m_pobDescendants->count(); ++i)
        static_cast<KSSprite*>(m_pobDescendants->objectAtIndex(i))->setBatchNode(nullptr);
    KSNode::removeAllChildrenWithCleanup(cleanup);
    m_pobDescendants->removeAllObjects();
    m_pobTextureAtlas->removeAllQuads();
}

void KSSpriteBatchNode::reorderChild(KSNode* child, int zOrder)
{
    if (!child || zOrder == child->getZOrder())
        return;
    KSNode::reorderChild(child, zOrder);
}

void KSSpriteBatchNode::sortAllChildren()
{
    // Dirty is set by appendChild and reorderBatch.
    if (!m_bReorderChildDirty)
        return;
    KSNode::sortAllChildren();
    if (m_pChildren && m_pChildren->count() > 0) {
        // Each child sorts its own children first, so the walk below sees every level in z order.
        for (uint32_t i = 0; i < m_pChildren->count(); ++i)
            static_cast<KSNode*>(m_pChildren->objectAtIndex(i))->sortAllChildren();
        int32_t index = 0;
        // The walk hands out consecutive atlas indices from 0 in drawing order.
        ksForEachChildSprite(m_pChildren, [this, &index](KSSprite* sprite) { updateAtlasIndex(sprite, &index); });
    }
    m_bReorderChildDirty = false;
}

void KSSpriteBatchNode::placeSprite(KSSprite* sprite, int32_t* currentIndex)
{
    const uint32_t oldIndex = sprite->getAtlasIndex();
    const uint32_t newIndex = static_cast<uint32_t>(*currentIndex);
    sprite->setAtlasIndex(newIndex);
    sprite->setOrderOfArrival(0);
    // The swap also moves whichever sprite held newIndex to oldIndex.
    if (oldIndex != newIndex)
        swap(oldIndex, newIndex);
    ++*currentIndex;
}

void KSSpriteBatchNode::updateAtlasIndex(KSSprite* sprite, int32_t* currentIndex)
{
    KSArray* children = sprite->getChildren();
    const uint32_t count = children ? children->count() : 0;
    if (count == 0) {
        placeSprite(sprite, currentIndex);
        return;
    }
    bool placed = false;
    // If the first sorted child has z >= 0, the parent is drawn before all its children.
    if (static_cast<KSNode*>(children->objectAtIndex(0))->getZOrder() >= 0) {
        placeSprite(sprite, currentIndex);
        placed = true;
    }
    for (uint32_t i = 0; i < count; ++i) {
        KSSprite* child = dynamic_cast<KSSprite*>(children->objectAtIndex(i));
        if (!child)
            continue;
        // Example: children with z -1, 0, 2 give the order child -1, parent, child 0, child 2.
        // Children that are not sprites never trigger the placement.
        if (!placed && child->getZOrder() >= 0) {
            placeSprite(sprite, currentIndex);
            placed = true;
        }
        updateAtlasIndex(child, currentIndex);
    }
    // With only negative children the parent comes last.
    if (!placed)
        placeSprite(sprite, currentIndex);
}

void KSSpriteBatchNode::swap(uint32_t oldIndex, uint32_t newIndex)
{
    const uint32_t total = m_pobTextureAtlas->getTotalQuads();
    const uint32_t count = m_pobDescendants->count();
    // Indices outside either the descendants or the quads are ignored.
    if (oldIndex >= count || newIndex >= count || oldIndex >= total || newIndex >= total)
        return;
    KSObject** descendants = m_pobDescendants->data->block;
    // The sprite moving to newIndex already holds its new index from placeSprite, so only the
    // displaced one is updated here.
    static_cast<KSSprite*>(descendants[newIndex])->setAtlasIndex(oldIndex);
    KSObject* moving = descendants[oldIndex];
    descendants[oldIndex] = descendants[newIndex];
    descendants[newIndex] = moving;

    ksQuad* quads = m_pobTextureAtlas->getQuads();
    const ksQuad temporary = quads[oldIndex];
    quads[oldIndex] = quads[newIndex];
    quads[newIndex] = temporary;
}

void KSSpriteBatchNode::insertQuadFromSprite(KSSprite* sprite, uint32_t index)
{
    if (!sprite)
        return;
    // Grows until the index fits and a slot is free; a failed growth returns without inserting.
    while (index >= m_pobTextureAtlas->getCapacity() ||
           m_pobTextureAtlas->getCapacity() == m_pobTextureAtlas->getTotalQuads()) {
        if (!increaseAtlasCapacity())
            return;
    }
    sprite->setBatchNode(this);
    sprite->setAtlasIndex(index);
    m_pobTextureAtlas->insertQuad(&sprite->getQuad(), index);
    // Marking dirty before updateTransform makes the quad be recomputed with the sprite's current
    // transform.
    sprite->setDirty(true);
    sprite->updateTransform();
}

void KSSpriteBatchNode::visit()
{
    // An invisible batch skips sorting and drawing for all its sprites.
    if (!m_bVisible)
        return;
    mxGLPushMatrix();
    // Sorting before draw puts the quads in z order for this frame.
    sortAllChildren();
    transform();
    draw();
    mxGLPopMatrix();
    setOrderOfArrival(0);
}

void KSSpriteBatchNode::draw()
{
    // An empty atlas or a missing shader draws nothing.
    if (!m_pobTextureAtlas || m_pobTextureAtlas->getTotalQuads() == 0)
        return;
    KSGLProgram* program = getShaderProgram();
    if (!program)
        return;
    ksGLEnable(m_uGLServerState);
    program->use();
    program->setUniformsForBuiltins();
    // Each child's updateTransform refreshes its quads in the atlas before the single drawQuads
    // call.
    for (uint32_t i = 0; m_pChildren && i < m_pChildren->count(); ++i)
        static_cast<KSNode*>(m_pChildren->objectAtIndex(i))->updateTransform();
    ksGLBlendFunc(m_blendFunc.src, m_blendFunc.dst);
    m_pobTextureAtlas->drawQuads();
}

} // namespace kestrel
