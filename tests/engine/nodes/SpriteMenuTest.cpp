/*
 * Drives two picture menu items through the GL view's touch entry point and reads back rendered
 * pixels. It checks the selected and disabled pictures, the 1.2 growth of the selected one, and
 * that the callback fires once, for the item under the finger at release. Solid-colour sprites are
 * built from raw RGBA data and cached by key, so the buttons share three textures. touch and at
 * convert between GL coordinates, origin bottom left, and the view's top-left origin over a
 * 640-pixel height.
 */
#include "../platform/HeadlessGLFixture.h"

#include "nodes/KSMenu.h"
#include "nodes/KSMenuItemSprite.h"
#include "nodes/KSScene.h"
#include "platform/KSImage.h"
#include "sprites/KSSprite.h"
#include "textures/KSTexture2D.h"
#include "textures/KSTextureCache.h"

#include <string>
#include <vector>

using namespace kestrel;

namespace {

using Pixel = std::vector<uint8_t>;

class Receiver : public KSObject {
public:
    // Records the tag of the item that fired, so tests can tell the two buttons apart.
    void onPress(KSObject* sender) { pressed.push_back(static_cast<KSNode*>(sender)->getTag()); }
    std::vector<int> pressed;
};

// Picture buttons pressed through the GL view's own touch path, checked on
// screen: red normal, green selected (grown by 1.2), grey disabled.
class SpriteMenuTest : public HeadlessGLFixture {
protected:
    void SetUp() override
    {
        HeadlessGLFixture::SetUp();
        director->setProjection(kKSDirectorProjection2D);
        receiver = new Receiver();
        // Positions are offsets from the menu, which the expected pixels place at (480, 320): the
        // first item centres on x 280, the second on 680.
        first = button(1, KSPoint(-200, 0));
        second = button(2, KSPoint(200, 0));
        KSScene* scene = KSScene::create();
        scene->addChild(KSMenu::create(first, second, nullptr));
        director->runWithScene(scene);
        glClearColor(0, 0, 0, 1);
        frames(1);
    }

    void TearDown() override
    {
        HeadlessGLFixture::TearDown();
        receiver->release();
    }

    KSSprite* solid(const char* key, uint8_t r, uint8_t g, uint8_t b)
    {
        // Looking up the key first uploads each colour once and shares it across sprites and
        // tests.
        KSTexture2D* texture = KSTextureCache::sharedTextureCache()->textureForKey(key);
        if (!texture) {
            // 100 by 40 pixels, four bytes each, every pixel the given colour at full alpha.
            std::vector<uint8_t> rgba(100 * 40 * 4);
            for (size_t i = 0; i < rgba.size(); i += 4) {
                rgba[i] = r;
                rgba[i + 1] = g;
                rgba[i + 2] = b;
                rgba[i + 3] = 255;
            }
            KSImage image;
            image.initWithImageData(rgba.data(), static_cast<long>(rgba.size()), kFmtRawData, 100, 40, 8);
            texture = KSTextureCache::sharedTextureCache()->addUIImage(&image, key);
        }
        return KSSprite::createWithTexture(texture);
    }

    KSMenuItemSprite* button(int tag, const KSPoint& position)
    {
        // Normal, selected and disabled sprites in that order, with onPress on the receiver as the
        // callback.
        KSMenuItemSprite* item =
            KSMenuItemSprite::create(solid("red", 255, 0, 0), solid("green", 0, 255, 0), solid("grey", 128, 128, 128),
                                     receiver, menu_selector(Receiver::onPress), 1.2f);
        item->setTag(tag);
        item->setPosition(position);
        return item;
    }

    // A phase of one finger at a point in GL coordinates.
    void touch(KSTouchPhase phase, float x, float y)
    {
        // A fixed id keeps began, moved and ended on the same finger.
        const int64_t id = 7;
        const float xs[1] = {x};
        // The view takes y from the top over 640 pixels, so GL y is flipped before being passed
        // on.
        const float ys[1] = {640.0f - y};
        view->handleSurfaceTouches(phase, 1, &id, xs, ys);
    }

    // 639 - y flips GL y, so y 0 picks row 639 and y 639 picks row 0.
    Pixel at(int x, int y) { return pixelAt(x, 639 - y); }

    Receiver* receiver = nullptr;
    KSMenuItemSprite* first = nullptr;
    KSMenuItemSprite* second = nullptr;
};

} // namespace

TEST_F(SpriteMenuTest, PressedButtonGrowsInItsSelectedPictureAndFiresOnRelease)
{
    // The first button covers x 230-330, y 300-340; its selected picture 220-340, 296-344.
    EXPECT_EQ(at(280, 320), (Pixel{255, 0, 0, 255}));
    // x 335 lies past the 100-wide normal picture but inside the 120-wide selected one, so it
    // tells the two apart.
    EXPECT_EQ(at(335, 320), (Pixel{0, 0, 0, 255}));

    touch(kKSTouchPhaseBegan, 280, 320);
    frames(1);
    EXPECT_EQ(at(280, 320), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(at(335, 320), (Pixel{0, 255, 0, 255})) << "grown by a fifth";
    EXPECT_EQ(at(680, 320), (Pixel{255, 0, 0, 255})) << "the other button stays as it is";
    EXPECT_TRUE(receiver->pressed.empty());

    // Sliding onto the second item moves the selection there and the first goes back to red.
    touch(kKSTouchPhaseMoved, 680, 320);
    frames(1);
    EXPECT_EQ(at(280, 320), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(at(680, 320), (Pixel{0, 255, 0, 255}));
    touch(kKSTouchPhaseEnded, 680, 320);
    frames(1);
    // Release fires only the item selected at that moment, tag 2.
    EXPECT_EQ(receiver->pressed, (std::vector<int>{2}));
    EXPECT_EQ(at(680, 320), (Pixel{255, 0, 0, 255}));
}

TEST_F(SpriteMenuTest, DisabledButtonShowsItsGreyPictureAndIgnoresTouches)
{
    // Disabled, the item shows grey and a full press neither selects it nor fires.
    first->setEnabled(false);
    frames(1);
    EXPECT_EQ(at(280, 320), (Pixel{128, 128, 128, 255}));
    touch(kKSTouchPhaseBegan, 280, 320);
    touch(kKSTouchPhaseEnded, 280, 320);
    frames(1);
    EXPECT_TRUE(receiver->pressed.empty());
    first->setEnabled(true);
    frames(1);
    EXPECT_EQ(at(280, 320), (Pixel{255, 0, 0, 255}));
}
