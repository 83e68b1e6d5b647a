/*
 * Draws scenes of sprites cut from a small generated sheet and compares blocks of pixels from the
 * drawn frame. The checks cover trimmed, rotated, flipped, tinted and faded frames, which must
 * look the same drawn alone as drawn through a batch node. Other checks cover batch order and
 * atlas indices under z and removal, and the single draw call a batch costs. SetUp registers the
 * sheet's frames in the shared frame cache, so tests make sprites by frame name. render gives the
 * whole drawn frame, block cuts a rectangle out of it, and expected pictures come from the sheet's
 * reference picture or pixel by pixel from sheet::colourAt.
 */
#include "SheetPictures.h"

#include "base/KSDictionary.h"
#include "core/KSDirector.h"
#include "sprites/KSSprite.h"
#include "sprites/KSSpriteBatchNode.h"
#include "sprites/KSSpriteFrame.h"
#include "sprites/KSSpriteFrameCache.h"
#include "support/KSPropertyList.h"
#include "textures/KSTextureAtlas.h"

#include <gtest/gtest.h>

using namespace kestrel;

namespace {

class SpriteRender : public SpriteFixture {
protected:
    // Loads the sheet as a texture keyed "sheet" and feeds its plist to the shared frame cache, so
    // createWithSpriteFrameName can find the frames; the dictionary is released once the cache has
    // read it.
    void SetUp() override
    {
        SpriteFixture::SetUp();
        texture = textureOf(sheet::texture(), "sheet");
        // An assertion in SetUp stops the test before any sprite is made from a texture that
        // failed to load.
        ASSERT_NE(texture, nullptr);
        const std::string text = sheet::plist();
        KSDictionary* dictionary = KSPropertyList::createDictionaryFromData(text.data(), text.size());
        ASSERT_NE(dictionary, nullptr);
        KSSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithDictionary(dictionary, texture);
        dictionary->release();
    }

    // A sprite of the frame whose content box has its lower-left corner at (x, y).
    static KSSprite* placed(const char* frameName, float x, float y)
    {
        KSSprite* sprite = KSSprite::createWithSpriteFrameName(frameName);
        EXPECT_NE(sprite, nullptr) << frameName;
        // A missing frame is recorded as a failure, and a plain sprite is still returned so the
        // caller's addChild gets a valid node.
        if (!sprite)
            return KSSprite::create();
        const KSSize& size = sprite->getContentSize();
        // Position is offset by half the content size so the box's lower-left lands on (x, y); for
        // example, a 10 x 8 box placed at (100, 200) gets position (105, 204).
        sprite->setPosition(KSPoint(x + size.width / 2, y + size.height / 2));
        return sprite;
    }

    // Set in SetUp; tests also build batch nodes on it, so batched and lone sprites share one
    // texture.
    KSTexture2D* texture = nullptr;
};

bool samePixels(const Picture& a, const Picture& b)
{
    // Exact comparison of size and every byte, alpha included.
    return a.width == b.width && a.height == b.height && a.rgba == b.rgba;
}

TEST_F(SpriteRender, TrimmedAndRotatedFramesLookLikeTheUprightPictureAloneAndBatched)
{
    KSScene* scene = KSScene::create();
    scene->addChild(placed("upright.png", 100, 100));
    scene->addChild(placed("rotated.png", 120, 100));
    scene->addChild(placed("padded.png", 100, 200));
    scene->addChild(placed("trimmed.png", 120, 200));
    scene->addChild(placed("trimmedRotated.png", 140, 200));

    // Same frames again at x + 200, this time drawn through one batch node on the sheet texture.
    KSSpriteBatchNode* batch = KSSpriteBatchNode::createWithTexture(texture, 0);
    ASSERT_NE(batch, nullptr);
    batch->addChild(placed("upright.png", 300, 100));
    batch->addChild(placed("rotated.png", 320, 100));
    batch->addChild(placed("trimmed.png", 320, 200));
    batch->addChild(placed("trimmedRotated.png", 340, 200));
    scene->addChild(batch);

    const Picture frame = render(scene);
    const Picture upright = block(frame, 100, 100, sheet::kWidth, sheet::kHeight);
    // Every later comparison uses this block, so the test stops if the reference itself is not
    // drawn exactly.
    ASSERT_TRUE(samePixels(upright, sheet::upright())) << "the reference itself is drawn exactly";
    EXPECT_TRUE(samePixels(block(frame, 120, 100, 6, 4), upright)) << "rotated";
    EXPECT_TRUE(samePixels(block(frame, 300, 100, 6, 4), upright)) << "upright, batched";
    EXPECT_TRUE(samePixels(block(frame, 320, 100, 6, 4), upright)) << "rotated, batched";

    // The 10 x 8 frames are compared against the drawn padded frame rather than against a stored
    // picture.
    const Picture padded = block(frame, 100, 200, 10, 8);
    // Checks that the padded block really holds the picture, with the sheet's first colour at (3,
    // 3), so the comparisons below are not between two empty areas.
    EXPECT_EQ(padded.get(3, 3), sheet::colourAt(0, 0));
    EXPECT_TRUE(samePixels(block(frame, 120, 200, 10, 8), padded)) << "trimmed";
    EXPECT_TRUE(samePixels(block(frame, 140, 200, 10, 8), padded)) << "trimmed and rotated";
    EXPECT_TRUE(samePixels(block(frame, 320, 200, 10, 8), padded)) << "trimmed, batched";
    EXPECT_TRUE(samePixels(block(frame, 340, 200, 10, 8), padded)) << "trimmed and rotated, batched";
}

// Picture turned for a flip, colour and opacity, on a black ground.
Picture expectedPicture(bool flipX, bool flipY, const ksColor3B& tint, uint8_t opacity)
{
    // Each pixel starts opaque; only its colour channels are set, and nearlySame ignores alpha.
    Picture out(sheet::kWidth, sheet::kHeight);
    for (int v = 0; v < sheet::kHeight; ++v) {
        for (int u = 0; u < sheet::kWidth; ++u) {
            // A flip mirrors the source coordinate; with a width of 6, u = 0 under flipX reads
            // column 5.
            const Pixel source =
                sheet::colourAt(flipX ? sheet::kWidth - 1 - u : u, flipY ? sheet::kHeight - 1 - v : v);
            Pixel p(4, 255);
            const uint8_t tints[3] = {tint.r, tint.g, tint.b};
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<uint8_t>(source[c] * tints[c] / 255 * opacity / 255);
            out.set(u, v, p);
        }
    }
    return out;
}

// Colour within rounding; the frame's alpha is not what is drawn.
bool nearlySame(const Picture& a, const Picture& b)
{
    if (a.width != b.width || a.height != b.height)
        return false;
    for (size_t i = 0; i < a.rgba.size(); ++i) {
        // Index i % 4 == 3 is the alpha byte of a pixel and is skipped; colour bytes may differ by
        // at most 2.
        if (i % 4 != 3 && std::abs(int(a.rgba[i]) - int(b.rgba[i])) > 2)
            return false;
    }
    return true;
}

TEST_F(SpriteRender, FlipsColourAndOpacityMatchAloneAndBatched)
{
    struct Case {
        const char* frameName;
        bool flipX;
        bool flipY;
        ksColor3B colour;
        uint8_t opacity;
    };
    const Case cases[] = {
        {"upright.png", true, false, ksWHITE, 255},
        {"upright.png", false, true, ksWHITE, 255},
        {"rotated.png", true, true, ksWHITE, 255},
        {"rotated.png", true, false, ksColor3B{255, 128, 0}, 255},
        {"upright.png", false, false, ksWHITE, 128},
        {"trimmed.png", false, false, ksColor3B{0, 255, 255}, 200},
    };
    KSScene* scene = KSScene::create();
    KSSpriteBatchNode* batch = KSSpriteBatchNode::createWithTexture(texture, 0);
    scene->addChild(batch);
    float x = 50;
    // Each case is drawn twice in one column, once alone at y = 100 and once batched at y = 300;
    // columns start at x = 50 and are 30 apart.
    for (const Case& c : cases) {
        for (int batched = 0; batched < 2; ++batched) {
            KSSprite* sprite = KSSprite::createWithSpriteFrameName(c.frameName);
            sprite->setFlipX(c.flipX);
            sprite->setFlipY(c.flipY);
            sprite->setColor(c.colour);
            sprite->setOpacity(c.opacity);
            // The trimmed frame's picture sits at (3, 1) in its 10 x 8 box.
            const KSPoint inside = std::string(c.frameName) == "trimmed.png" ? KSPoint(3, 1) : KSPoint(0, 0);
            const KSSize& size = sprite->getContentSize();
            // For the sixth case, x = 200: the trimmed 10 x 8 box gets position (200 - 3 + 5, 100
            // - 1 + 4) = (202, 103), so its 6 x 4 picture starts at (200, 100) like the others.
            sprite->setPosition(KSPoint(x - inside.x + size.width / 2, (batched ? 300 : 100) - inside.y + size.height / 2));
            if (batched)
                batch->addChild(sprite);
            else
                scene->addChild(sprite);
        }
        x += 30;
    }
    const Picture frame = render(scene);
    x = 50;
    for (const Case& c : cases) {
        // Only the 6 x 4 picture is compared, at the same lower-left for both the lone and the
        // batched copy.
        const Picture expected = expectedPicture(c.flipX, c.flipY, c.colour, c.opacity);
        EXPECT_TRUE(nearlySame(block(frame, static_cast<int>(x), 100, 6, 4), expected)) << c.frameName << " alone";
        EXPECT_TRUE(nearlySame(block(frame, static_cast<int>(x), 300, 6, 4), expected)) << c.frameName << " batched";
        x += 30;
    }
}

TEST_F(SpriteRender, BatchOrderFollowsZAndRemovalShiftsLaterSprites)
{
    KSScene* scene = KSScene::create();
    KSSpriteBatchNode* batch = KSSpriteBatchNode::createWithTexture(texture, 0);
    scene->addChild(batch);
    // Two sprites over the same place, told apart by a flip: the higher z is seen.
    KSSprite* low = placed("upright.png", 100, 100);
    KSSprite* high = placed("upright.png", 100, 100);
    high->setFlipX(true);
    // high is added before low, so its win below comes from z and not from the order of adding.
    batch->addChild(high, 2);
    batch->addChild(low, 1);
    KSSprite* parent = placed("upright.png", 200, 100);
    batch->addChild(parent, 0);
    KSSprite* below = placed("upright.png", 0, 0);
    below->setFlipY(true);
    KSSprite* above = placed("upright.png", 0, 0);
    above->setFlipX(true);
    parent->addChild(below, -1);
    // Each child is placed at its parent's lower-left in the parent's space, so it covers the
    // parent exactly; below is drawn under it and above over it.
    parent->addChild(above, 1);

    Picture frame = render(scene);
    // The frame's lower-left pixel is sheet pixel (0, 3) upright and (5, 3) when mirrored in x, so
    // the mirrored colour shows that the higher z was drawn last.
    EXPECT_EQ(block(frame, 100, 100, 1, 1).get(0, 0), sheet::colourAt(5, 3)) << "the flipped, higher sprite";
    EXPECT_EQ(block(frame, 200, 100, 1, 1).get(0, 0), sheet::colourAt(5, 3)) << "child above its parent";
    // Atlas order: the parent's subtree (below, parent, above), low, high.
    EXPECT_EQ(below->getAtlasIndex(), 0u);
    EXPECT_EQ(parent->getAtlasIndex(), 1u);
    EXPECT_EQ(above->getAtlasIndex(), 2u);
    EXPECT_EQ(low->getAtlasIndex(), 3u);
    EXPECT_EQ(high->getAtlasIndex(), 4u);
    EXPECT_EQ(below->getOrderOfArrival(), 0u);

    // Keeps above alive through removeChild with cleanup so its state can still be read; released
    // after the checks.
    above->retain();
    parent->removeChild(above, true);
    EXPECT_EQ(above->getBatchNode(), nullptr) << "self-rendered again";
    EXPECT_EQ(above->getAtlasIndex(), KSSprite::kIndexNotInitialized);
    // Removing the quad at index 2 shifts later indices down by one: low goes from 3 to 2, high
    // from 4 to 3, and the atlas keeps 4 of 5 quads.
    EXPECT_EQ(low->getAtlasIndex(), 2u);
    EXPECT_EQ(high->getAtlasIndex(), 3u);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 4u);
    above->release();

    batch->removeChild(high, true);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 3u);
    frame = render(scene);
    // With high and above gone, the unflipped low and the unflipped parent are seen; below stays
    // hidden under the parent.
    EXPECT_EQ(block(frame, 100, 100, 1, 1).get(0, 0), sheet::colourAt(0, 3)) << "the lower sprite shows";
    EXPECT_EQ(block(frame, 200, 100, 1, 1).get(0, 0), sheet::colourAt(0, 3)) << "the parent shows";
}

TEST_F(SpriteRender, HundredBatchedSpritesTakeOneDrawCall)
{
    KSSpriteBatchNode* batch = KSSpriteBatchNode::createWithTexture(texture, 0);
    for (int i = 0; i < 100; ++i)
        batch->addChild(placed("upright.png", static_cast<float>(i % 20) * 8, static_cast<float>(i / 20) * 8));
    // Starting from a requested capacity of 0, the atlas grows through the capacities in the
    // message, and 132 is the first that holds 100 quads.
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 132u) << "29, 40, 54, 73, 98, 132";
    // Only the difference in the global draw counter is checked, so earlier draws do not matter.
    const uint32_t before = g_uNumberOfDraws;
    batch->visit();
    EXPECT_EQ(g_uNumberOfDraws - before, 1u);

    KSSpriteBatchNode* empty = KSSpriteBatchNode::createWithTexture(texture, 0);
    empty->visit();
    // Still 1 after visiting the empty batch, so a batch with no quads adds no draw call.
    EXPECT_EQ(g_uNumberOfDraws - before, 1u) << "an empty batch draws nothing";
}

} // namespace
