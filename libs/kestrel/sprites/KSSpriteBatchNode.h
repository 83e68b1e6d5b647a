#pragma once

#include "nodes/KSNode.h"
#include "textures/KSTextureProtocol.h"
#include "textures/ksQuad.h"

#include <cstdint>

namespace kestrel {

class KSSprite;
class KSTexture2D;
class KSTextureAtlas;

// Draws every sprite below it with one texture in a single draw call. The
// quads of all batched sprites (children and their descendants) live in one
// atlas in drawing order; position i of the descendants is the sprite whose
// atlas index is i.
class KSSpriteBatchNode : public KSNode, public KSTextureProtocol {
public:
    static constexpr uint32_t kDefaultCapacity = 29;
    // The atlas addresses vertices with 16-bit indices, four per quad.
    static constexpr uint32_t kMaxCapacity = 65536 / 4;

    KSSpriteBatchNode() = default;
    ~KSSpriteBatchNode() override;

    // Null when the image cannot be loaded.
    static KSSpriteBatchNode* create(const char* fileImage, uint32_t capacity = kDefaultCapacity);
    static KSSpriteBatchNode* createWithTexture(KSTexture2D* texture, uint32_t capacity = kDefaultCapacity);

    bool init() override;
    // False when the atlas cannot be made.
    virtual bool initWithTexture(KSTexture2D* texture, uint32_t capacity);

    KSTexture2D* getTexture() override;
    void setTexture(KSTexture2D* texture) override;
    void setBlendFunc(_ccBlendFunc blendFunc) override { m_blendFunc = blendFunc; }
    _ccBlendFunc getBlendFunc() override { return m_blendFunc; }

    KSTextureAtlas* getTextureAtlas() const { return m_pobTextureAtlas; }
    KSArray* getDescendants() const { return m_pobDescendants; }

    // Children must be sprites of this texture; other nodes are refused.
    void addChild(KSNode* child) override;
    void addChild(KSNode* child, int zOrder) override;
    void addChild(KSNode* child, int zOrder, int tag) override;
    using KSNode::removeChild;
    void removeChild(KSNode* child, bool cleanup) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void reorderChild(KSNode* child, int zOrder) override;
    void sortAllChildren() override;
    void visit() override;
    void draw() override;

    // Services of batched sprites for their own children.
    // Grows the atlas for the sprite and its descendants; false when the
    // atlas cannot hold them.
    bool makeRoomFor(KSSprite* sprite);
    void appendChild(KSSprite* sprite);
    void removeSpriteFromAtlas(KSSprite* sprite);
    void reorderBatch(bool reorder) { m_bReorderChildDirty = reorder; }
    // Writes a sprite's quad at an atlas index without adding the sprite to
    // the scene graph.
    void insertQuadFromSprite(KSSprite* sprite, uint32_t index);

protected:
    void updateBlendFunc();
    // Grows the atlas by a third; false when it could not grow.
    bool increaseAtlasCapacity();
    void updateAtlasIndex(KSSprite* sprite, int32_t* currentIndex);
    void placeSprite(KSSprite* sprite, int32_t* currentIndex);
    void swap(uint32_t oldIndex, uint32_t newIndex);

    KSTextureAtlas* m_pobTextureAtlas = nullptr;
    _ccBlendFunc m_blendFunc = kKSBlendFuncPremultiplied;
    KSArray* m_pobDescendants = nullptr;
};

} // namespace kestrel
