/*
 * Checks single sprites and batch nodes by their quads, atlas and children rather than by drawn
 * pixels. The areas covered are texture coordinates under rotation and flips, vertex colour under
 * opacity for straight and premultiplied textures, the plain sprite's fallback texture, frame
 * offsets and identity, collapse and restore of batched sprites, z re-sorting, and batch capacity
 * limits. paddedTexture supplies a white straight-alpha texture whose storage is larger than its
 * content. uvs reads a quad's texture coordinates in a fixed corner order, so cases can list them
 * as plain arrays.
 */
#include "SheetPictures.h"

#include "base/KSArray.h"
#include "nodes/KSNode.h"
#include "sprites/KSSprite.h"
#include "sprites/KSSpriteBatchNode.h"
#include "sprites/KSSpriteFrame.h"
#include "textures/KSTextureAtlas.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kestrel;

namespace {

using SpriteTest = SpriteFixture;

// A straight-alpha texture of 64 x 32 pixels of storage holding 50 x 30 of content.
KSTexture2D* paddedTexture()
{
    // Every byte 0xFF makes an opaque white picture.
    std::vector<uint8_t> pixels(64 * 32 * 4, 0xFF);
    auto* texture = new KSTexture2D();
    // Texture coordinates are fractions of the 64 x 32 storage, not of the 50 x 30 content; x = 16
    // gives 16/64 = .25.
    EXPECT_TRUE(texture->initWithData(pixels.data(), kKSTexture2DPixelFormat_RGBA8888, 64, 32, KSSize(50, 30)));
    // Autoreleased, so callers use it without releasing it.
    texture->autorelease();
    return texture;
}

// Texture coordinates of the quad as bl, br, tl, tr.
std::vector<float> uvs(const KSSprite* sprite)
{
    const ksQuad& q = sprite->getQuad();
    // Order bl, br, tl, tr with u before v for each corner; the expected rows below follow it.
    return {q.bl.texCoords.u, q.bl.texCoords.v, q.br.texCoords.u, q.br.texCoords.v,
            q.tl.texCoords.u, q.tl.texCoords.v, q.tr.texCoords.u, q.tr.texCoords.v};
}

TEST_F(SpriteTest, TextureCoordinatesForRotationAndFlips)
{
    KSTexture2D* texture = paddedTexture();
    // Rectangle (16, 8, 32, 16) of a 64 x 32 texture: left .25, right .75, top .25, bottom .75.
    // Rotated, its stored region is 16 wide and 32 high: right .5, bottom 1.25.
    struct Case {
        bool rotated;
        bool flipX;
        bool flipY;
        std::vector<float> expected;
    };
    // A flip in x swaps u between left and right corners, and a flip in y swaps v between top and
    // bottom. In the rotated rows the quad's width runs along v: bl to br moves v from .25 to 1.25
    // while u stays .25.
    const Case cases[] = {
        {false, false, false, {.25f, .75f, .75f, .75f, .25f, .25f, .75f, .25f}},
        {false, true, false, {.75f, .75f, .25f, .75f, .75f, .25f, .25f, .25f}},
        {false, false, true, {.25f, .25f, .75f, .25f, .25f, .75f, .75f, .75f}},
        {true, false, false, {.25f, .25f, .25f, 1.25f, .5f, .25f, .5f, 1.25f}},
        {true, true, false, {.25f, 1.25f, .25f, .25f, .5f, 1.25f, .5f, .25f}},
        {true, false, true, {.5f, .25f, .5f, 1.25f, .25f, .25f, .25f, 1.25f}},
    };
    for (const Case& c : cases) {
        auto* sprite = new KSSprite();
        ASSERT_TRUE(sprite->initWithTexture(texture, KSRect(16, 8, 32, 16), c.rotated));
        sprite->autorelease();
        // Taken before any flip, so the test can check that clearing both flips restores it.
        const std::vector<float> upright = uvs(sprite);
        sprite->setFlipX(c.flipX);
        sprite->setFlipY(c.flipY);
        EXPECT_EQ(uvs(sprite), c.expected) << c.rotated << c.flipX << c.flipY;
        sprite->setFlipX(!c.flipX);
        // Toggling x twice must land on the same coordinates, so flips set a state rather than
        // each mirroring the current quad.
        sprite->setFlipX(c.flipX);
        EXPECT_EQ(uvs(sprite), c.expected) << "flipping twice gives the same coordinates";
        sprite->setFlipX(false);
        sprite->setFlipY(false);
        EXPECT_EQ(uvs(sprite), upright);
        // Flips change only the quad; the stored rectangle and rotation stay as initialised.
        EXPECT_TRUE(sprite->getTextureRect().equals(KSRect(16, 8, 32, 16)));
        EXPECT_EQ(sprite->isTextureRectRotated(), c.rotated);
    }
}

TEST_F(SpriteTest, VertexColourFromOpacityAndAlphaKind)
{
    // paddedTexture has straight alpha; the sheet saved as PNG and loaded again gives the
    // premultiplied case.
    KSSprite* straight = KSSprite::createWithTexture(paddedTexture());
    // Decoded pictures carry premultiplied alpha.
    ASSERT_TRUE(savePng(sheet::texture(), data().file("sheet.png")));
    KSSprite* premultiplied = KSSprite::create(data().file("sheet.png").c_str());
    ASSERT_NE(premultiplied, nullptr);
    ASSERT_TRUE(premultiplied->getTexture()->hasPremultipliedAlpha());
    // Straight alpha blends with source alpha, and premultiplied alpha blends with one, because
    // its colour already carries alpha.
    EXPECT_EQ(straight->getBlendFunc().src, static_cast<GLenum>(GL_SRC_ALPHA));
    EXPECT_EQ(premultiplied->getBlendFunc().src, static_cast<GLenum>(GL_ONE));
    struct Case {
        KSSprite* sprite;
        uint8_t opacity;
        std::vector<int> expected;
    };
    // Premultiplied colour scales with opacity: 255*128/255 = 128 in every channel. Straight alpha
    // keeps colour at 255 and puts opacity only in alpha.
    const Case cases[] = {
        {premultiplied, 128, {128, 128, 128, 128}}, {straight, 128, {255, 255, 255, 128}},
        {premultiplied, 0, {0, 0, 0, 0}},           {premultiplied, 255, {255, 255, 255, 255}},
    };
    for (const Case& c : cases) {
        c.sprite->setOpacity(c.opacity);
        // Only the top-right corner's colour is read for each case.
        const ksColor4B colour = c.sprite->getQuad().tr.colors;
        EXPECT_EQ((std::vector<int>{colour.r, colour.g, colour.b, colour.a}), c.expected) << int(c.opacity);
    }
}

TEST_F(SpriteTest, PlainSpriteShowsTheWhiteTexture)
{
    KSSprite* sprite = KSSprite::create();
    ASSERT_NE(sprite, nullptr);
    // With no texture given, the sprite takes the cache's texture under kWhiteTextureKey and has
    // zero content size.
    EXPECT_EQ(sprite->getTexture(), KSTextureCache::sharedTextureCache()->textureForKey(KSSprite::kWhiteTextureKey));
    EXPECT_TRUE(sprite->getContentSize().equals(KSSizeZero));
    EXPECT_EQ(sprite->getBlendFunc().src, sprite->getTexture()->hasPremultipliedAlpha() ? static_cast<GLenum>(GL_ONE)
                                                                                       : static_cast<GLenum>(GL_SRC_ALPHA));
    // A null texture leaves a texture in place, so the sprite never ends up without one.
    sprite->setTexture(nullptr);
    EXPECT_NE(sprite->getTexture(), nullptr);
    // Creation fails with null for a missing file, an unknown frame name or a null frame.
    EXPECT_EQ(KSSprite::create("missing.png"), nullptr);
    EXPECT_EQ(KSSprite::createWithSpriteFrameName("missing.png"), nullptr);
    EXPECT_EQ(KSSprite::createWithSpriteFrame(nullptr), nullptr);
}

TEST_F(SpriteTest, DisplayFramesOffsetsAndIdentity)
{
    KSTexture2D* texture = textureOf(sheet::texture(), "sheet");
    KSTexture2D* other = paddedTexture();
    // A 6 x 4 picture trimmed out of 10 x 8, displaced by (1, -1).
    KSSpriteFrame* trimmed = KSSpriteFrame::createWithTexture(texture, KSRect(14, 0, 6, 4), false, KSPoint(1, -1),
                                                              KSSize(10, 8));
    KSSprite* sprite = KSSprite::createWithSpriteFrame(trimmed);
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->getContentSize().equals(KSSize(10, 8)));
    // Centred, the 6 x 4 picture would sit at ((10-6)/2, (8-4)/2) = (2, 2) in its 10 x 8 box; the
    // offset (1, -1) moves it to (3, 1).
    EXPECT_TRUE(sprite->getOffsetPosition().equals(KSPoint(3, 1)));
    sprite->setFlipX(true);
    // Mirroring in x takes the offset as 2 - 1 = 1 instead of 2 + 1, while y is unchanged.
    EXPECT_TRUE(sprite->getOffsetPosition().equals(KSPoint(1, 1))) << "flip X mirrors the offset";
    sprite->setFlipX(false);

    EXPECT_TRUE(sprite->isFrameDisplayed(trimmed));
    // A frame that differs only in texture, or only in offset, does not count as the one
    // displayed.
    EXPECT_FALSE(sprite->isFrameDisplayed(
        KSSpriteFrame::createWithTexture(other, KSRect(14, 0, 6, 4), false, KSPoint(1, -1), KSSize(10, 8))));
    EXPECT_FALSE(sprite->isFrameDisplayed(
        KSSpriteFrame::createWithTexture(texture, KSRect(14, 0, 6, 4), false, KSPoint(0, 0), KSSize(10, 8))));

    // displayFrame must give back a frame that matches the set frame's rect, offset and original
    // size.
    KSSpriteFrame* shown = sprite->displayFrame();
    EXPECT_TRUE(shown->getRect().equals(trimmed->getRect()));
    EXPECT_TRUE(shown->getOffset().equals(KSPoint(1, -1)));
    EXPECT_TRUE(shown->getOriginalSize().equals(KSSize(10, 8)));

    sprite->setDisplayFrame(nullptr); // ignored
    EXPECT_TRUE(sprite->isFrameDisplayed(trimmed));
    sprite->setDisplayFrameWithAnimationName("none", 0); // unknown animation: nothing happens
    EXPECT_TRUE(sprite->isFrameDisplayed(trimmed));
}

TEST_F(SpriteTest, BatchedSpritesCollapseWhenHiddenAndRestoreWhenLeaving)
{
    KSTexture2D* texture = textureOf(sheet::texture(), "sheet");
    KSSpriteBatchNode* batch = KSSpriteBatchNode::createWithTexture(texture, 0);
    auto* parent = new KSSprite();
    parent->initWithTexture(texture, KSRect(0, 0, 6, 4));
    parent->autorelease();
    auto* child = new KSSprite();
    child->initWithTexture(texture, KSRect(0, 0, 6, 4));
    child->autorelease();
    parent->setPosition(KSPoint(50, 60));
    child->setPosition(KSPoint(3, 2));
    parent->addChild(child);
    batch->addChild(parent);
    batch->updateTransform();
    const ksQuad* quads = batch->getTextureAtlas()->getQuads();
    // The parent is 6 x 4 at (50, 60) with a centred anchor, so its left edge is 50 - 3 = 47. The
    // child at (3, 2) in parent space has its lower-left at the parent's, so its left edge is also
    // 47.
    EXPECT_FLOAT_EQ(quads[0].bl.vertices.x, 47.0f);
    EXPECT_FLOAT_EQ(quads[1].bl.vertices.x, 47.0f) << "child at its parent's lower-left corner";

    parent->setVisible(false);
    // A hidden parent zeroes its own quad and its child's quad in the atlas and marks the child
    // hidden.
    batch->updateTransform();
    quads = batch->getTextureAtlas()->getQuads();
    for (const ksQuad& q : {quads[0], quads[1]})
        EXPECT_TRUE(q.tr.vertices.x == 0 && q.tr.vertices.y == 0 && q.bl.vertices.x == 0);
    EXPECT_TRUE(child->isShouldBeHidden());

    // Colour of a placed sprite reaches the atlas at once.
    parent->setVisible(true);
    child->setColor(ksColor3B{10, 20, 30});
    // Quad 1 is the child's; no updateTransform is called before this check.
    EXPECT_EQ(batch->getTextureAtlas()->getQuads()[1].tl.colors.g, 20);

    // Removing the parent returns both sprites to drawing themselves and rebuilds the parent's
    // quad in its own space, from x = 0 to its width 6 with z = 0.
    batch->removeChild(parent, true);
    EXPECT_EQ(parent->getBatchNode(), nullptr);
    EXPECT_EQ(child->getBatchNode(), nullptr);
    EXPECT_FLOAT_EQ(parent->getQuad().bl.vertices.x, 0.0f) << "own space again";
    EXPECT_FLOAT_EQ(parent->getQuad().tr.vertices.x, 6.0f);
    EXPECT_FLOAT_EQ(parent->getQuad().tr.vertices.z, 0.0f);
}

// A new z on a child of a sprite or a batch node re-sorts the children.
TEST_F(SpriteTest, SetZOrderOnAChildOfASpriteOrBatchResorts)
{
    KSTexture2D* texture = textureOf(sheet::texture(), "sheet");
    auto child = [texture] {
        auto* sprite = new KSSprite();
        sprite->initWithTexture(texture, KSRect(0, 0, 6, 4));
        sprite->autorelease();
        return sprite;
    };
    auto* parent = child();
    KSSpriteBatchNode* batch = KSSpriteBatchNode::createWithTexture(texture, 0);
    // The same steps run once with a sprite as holder and once with a batch node.
    for (KSNode* holder : {static_cast<KSNode*>(parent), static_cast<KSNode*>(batch)}) {
        KSSprite* low = child();
        KSSprite* high = child();
        holder->addChild(low, 0);
        holder->addChild(high, 1);
        holder->sortAllChildren();
        // Raising low above high's z of 1 must put it after high once the holder sorts its
        // children.
        low->setZOrder(2);
        EXPECT_EQ(low->getZOrder(), 2);
        holder->sortAllChildren();
        EXPECT_EQ(holder->getChildren()->objectAtIndex(0), high);
        EXPECT_EQ(holder->getChildren()->objectAtIndex(1), low);
    }
}

TEST_F(SpriteTest, BatchCapacityBlendAndRefusedChildren)
{
    KSSpriteBatchNode* batch = KSSpriteBatchNode::createWithTexture(paddedTexture(), 0);
    // A requested capacity of 0 still gives an atlas of 29 quads.
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 29u);
    EXPECT_EQ(batch->getBlendFunc().src, static_cast<GLenum>(GL_SRC_ALPHA)) << "straight alpha";
    for (int i = 0; i < 30; ++i)
        batch->addChild(KSSprite::createWithTexture(batch->getTexture()));
    // Thirty sprites overflow 29, and the atlas grows to 40.
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 40u);

    // A plain node and a sprite on the white texture are both refused, so the count stays at 30.
    batch->addChild(KSNode::create());
    batch->addChild(KSSprite::create()); // another texture
    EXPECT_EQ(batch->getChildren()->count(), 30u);
    EXPECT_EQ(batch->getDescendants()->count(), 30u);

    KSSprite* batched = static_cast<KSSprite*>(batch->getChildren()->objectAtIndex(0));
    batched->addChild(KSNode::create());
    // Adding a plain node to a batched sprite leaves it with no children array at all.
    EXPECT_EQ(batched->getChildren(), nullptr) << "a batched sprite takes only sprites";
    EXPECT_EQ(KSSpriteBatchNode::create("missing.png"), nullptr);
}

TEST_F(SpriteTest, AFullAtlasRefusesFurtherSprites)
{
    // Vertices are addressed with 16-bit indices: one atlas holds 16384 quads.
    KSSpriteBatchNode* batch = KSSpriteBatchNode::createWithTexture(paddedTexture(), KSSpriteBatchNode::kMaxCapacity - 1);
    KSTexture2D* texture = batch->getTexture();
    for (uint32_t i = 0; i < KSSpriteBatchNode::kMaxCapacity; ++i)
        batch->addChild(KSSprite::createWithTexture(texture));
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), KSSpriteBatchNode::kMaxCapacity);

    KSSprite* extra = KSSprite::createWithTexture(texture);
    batch->addChild(extra);
    // Past the limit a sprite is refused outright and gets no parent.
    EXPECT_EQ(extra->getParent(), nullptr);
    KSSprite* last = static_cast<KSSprite*>(batch->getChildren()->lastObject());
    last->addChild(KSSprite::createWithTexture(texture));
    EXPECT_EQ(last->getChildren(), nullptr);
    EXPECT_EQ(batch->getDescendants()->count(), KSSpriteBatchNode::kMaxCapacity);
    // The last child fills the final slot, at index kMaxCapacity - 1.
    EXPECT_EQ(last->getAtlasIndex(), KSSpriteBatchNode::kMaxCapacity - 1);
}

} // namespace
