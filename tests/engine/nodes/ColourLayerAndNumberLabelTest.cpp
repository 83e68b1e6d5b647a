/*
 * Checks 2-D drawing in a headless GL frame: colour layers blending over white, a child layer
 * ignoring a parent opacity, number labels built from a generated char-map image, refusal of
 * unusable maps, and the statistics labels. Each test adds nodes to the fixture's running scene,
 * draws frames, then reads pixels back. at() and lightPixels both count y from the bottom, so
 * sample positions match node positions.
 */
#include "../platform/HeadlessGLFixture.h"

#include "KsTempDir.h"

#include "nodes/KSLabelAtlas.h"
#include "nodes/KSLayerColor.h"
#include "nodes/KSScene.h"
#include "platform/KSImage.h"
#include "textures/KSTexture2D.h"
#include "textures/KSTextureAtlas.h"
#include "textures/KSTextureCache.h"

#include <string>
#include <vector>

using namespace kestrel;

namespace {

using Pixel = std::vector<uint8_t>;

// Drawn in 2-D projection into a running scene over a black clear.
class DrawingTest : public HeadlessGLFixture {
protected:
    void SetUp() override
    {
        HeadlessGLFixture::SetUp();
        director->setProjection(kKSDirectorProjection2D);
        scene = KSScene::create();
        director->runWithScene(scene);
        glClearColor(0, 0, 0, 1);
    }

    // Pixel at GL coordinates (origin bottom left).
    Pixel at(int x, int y) { return pixelAt(x, 639 - y); }

    // A char map of 12 x 20 cells from '.', 12 per row: '.' red, '/' green,
    // '0' blue, '1' white, the rest transparent. Returns its path.
    std::string writeCharMap(int width = 144, int height = 20)
    {
        // The buffer starts zero-filled, so every cell after the fourth stays fully transparent.
        std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4, 0);
        const Pixel colours[] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
        for (int y = 0; y < height; ++y) {
            // Only columns 0 to 47 are painted, which are the first four 12-pixel cells; x / 12
            // picks the colour, so x 30 gives index 2, blue.
            for (int x = 0; x < width && x < 48; ++x) {
                const Pixel& colour = colours[x / 12];
                std::copy(colour.begin(), colour.end(), rgba.begin() + (static_cast<size_t>(y) * width + x) * 4);
            }
        }
        KSImage image;
        EXPECT_TRUE(image.initWithImageData(rgba.data(), static_cast<long>(rgba.size()), kFmtRawData,
                                            static_cast<uint32_t>(width), static_cast<uint32_t>(height), 8));
        // Putting the width in the file name keeps maps of different widths apart in the one
        // folder.
        const std::string path = folder.path() + "/digits" + std::to_string(width) + ".png";
        EXPECT_TRUE(image.saveToFile(path.c_str(), false));
        return path;
    }

    KsTempDir folder;
    KSScene* scene = nullptr;
};

} // namespace

TEST_F(DrawingTest, HalfTransparentColourLayerOverWhite)
{
    scene->addChild(KSLayerColor::create(ksColor4B{255, 255, 255, 255}));
    KSLayerColor* shade = KSLayerColor::create(ksColor4B{0, 0, 0, 128}, 100, 50);
    ASSERT_NE(shade, nullptr);
    EXPECT_EQ(shade->getBlendFunc().src, static_cast<uint32_t>(GL_SRC_ALPHA));
    scene->addChild(shade);
    frames(2);
    // Black at alpha 128 with source-alpha blending over white gives 255 * (127/255) = 127 per
    // channel. (99, 49) is the last pixel inside the 100 x 50 shade; (101, 25) and (50, 51) lie
    // just outside it.
    EXPECT_NEAR(at(50, 25)[0], 127, 1);
    EXPECT_NEAR(at(99, 49)[1], 127, 1);
    EXPECT_EQ(at(101, 25), (Pixel{255, 255, 255, 255}));
    EXPECT_EQ(at(50, 51), (Pixel{255, 255, 255, 255}));

    shade->setOpacity(255);
    frames(1);
    EXPECT_EQ(at(50, 25), (Pixel{0, 0, 0, 255}));
}

TEST_F(DrawingTest, ColourLayerIgnoresItsParentsOpacity)
{
    KSLayerColor* parent = KSLayerColor::create(ksColor4B{0, 0, 0, 0});
    parent->setCascadeOpacityEnabled(true);
    KSLayerColor* child = KSLayerColor::create(ksColor4B{0, 255, 0, 255}, 100, 100);
    parent->addChild(child);
    parent->setOpacity(10);
    scene->addChild(parent);
    frames(1);
    // With cascading on, a parent opacity of 10 would darken any child that took it; a full-green
    // pixel shows that the child did not.
    EXPECT_EQ(at(50, 50), (Pixel{0, 255, 0, 255}));
}

TEST_F(DrawingTest, NumberLabelShowsItsCellsWhereExpected)
{
    KSLabelAtlas* label = KSLabelAtlas::create("100", writeCharMap().c_str(), 12, 20, '.');
    ASSERT_NE(label, nullptr);
    // Three characters of 12 points give a width of 36.
    EXPECT_EQ(label->getContentSize().width, 36.0f);
    EXPECT_EQ(label->getContentSize().height, 20.0f);
    // '0' is cell 2 of row 0.
    const ksQuad& zero = label->getTextureAtlas()->getQuads()[1];
    EXPECT_FLOAT_EQ(zero.tl.texCoords.u, 24.0f / 144.0f);
    EXPECT_FLOAT_EQ(zero.br.texCoords.u, 36.0f / 144.0f);
    EXPECT_FLOAT_EQ(zero.br.texCoords.v, 1.0f);

    label->setPosition(KSPoint(200, 300));
    scene->addChild(label);
    frames(1);
    // Samples sit at cell centres: x = 200 + 6 + 12k and y = 300 + 10. x 240 is past the 36-point
    // text and y 322 is past the 20-point height.
    EXPECT_EQ(at(206, 310), (Pixel{255, 255, 255, 255})) << "'1'";
    EXPECT_EQ(at(218, 310), (Pixel{0, 0, 255, 255})) << "'0'";
    EXPECT_EQ(at(230, 310), (Pixel{0, 0, 255, 255})) << "'0'";
    EXPECT_EQ(at(240, 310), (Pixel{0, 0, 0, 255})) << "past the text";
    EXPECT_EQ(at(206, 322), (Pixel{0, 0, 0, 255})) << "above the cells";
}

TEST_F(DrawingTest, NumberLabelGrowsButKeepsItsCapacityForShorterTexts)
{
    KSLabelAtlas* label = KSLabelAtlas::create("10", writeCharMap().c_str(), 12, 20, '.');
    ASSERT_NE(label, nullptr);
    label->setString("10000");
    // "10000" grows the atlas to five quads; the shorter text that follows keeps that capacity and
    // only lowers the number of quads drawn.
    EXPECT_EQ(label->getTextureAtlas()->getCapacity(), 5u);
    label->setString("./");
    EXPECT_EQ(label->getTextureAtlas()->getCapacity(), 5u);
    EXPECT_EQ(label->getQuadsToDraw(), 2u);
    EXPECT_EQ(label->getContentSize().width, 24.0f);
    EXPECT_STREQ(label->getString(), "./");

    scene->addChild(label);
    frames(1);
    EXPECT_EQ(at(6, 10), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(at(18, 10), (Pixel{0, 255, 0, 255}));
    // Quad 2 still holds a '0' from "10000", but it lies past getQuadsToDraw, so x 30 stays black.
    EXPECT_EQ(at(30, 10), (Pixel{0, 0, 0, 255})) << "old quads are not drawn";
}

TEST_F(DrawingTest, CharactersOutsideTheMapAreLeftBlank)
{
    // ' ' lies below '.', 'z' past the picture's one row.
    KSLabelAtlas* label = KSLabelAtlas::create(" 1z", writeCharMap().c_str(), 12, 20, '.');
    ASSERT_NE(label, nullptr);
    // Characters with no cell still take up their 12-point width.
    EXPECT_EQ(label->getContentSize().width, 36.0f);
    scene->addChild(label);
    frames(1);
    EXPECT_EQ(at(6, 10), (Pixel{0, 0, 0, 255}));
    EXPECT_EQ(at(18, 10), (Pixel{255, 255, 255, 255}));
    EXPECT_EQ(at(30, 10), (Pixel{0, 0, 0, 255}));
}

TEST_F(DrawingTest, CharMapTooSmallOrMissingGivesNoLabel)
{
    // A 10-pixel-wide map is narrower than one 12-pixel cell.
    EXPECT_EQ(KSLabelAtlas::create("1", writeCharMap(10, 20).c_str(), 12, 20, '.'), nullptr);
    EXPECT_EQ(KSLabelAtlas::create("1", (folder.path() + "/absent.png").c_str(), 12, 20, '.'), nullptr);
    EXPECT_EQ(KSLabelAtlas::create("1", nullptr, 12, 20, '.'), nullptr);
}

namespace {

// Light pixels in a box given in GL coordinates.
int lightPixels(KSEGLHeadlessSurface& surface, int x0, int y0, int x1, int y1)
{
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    if (!surface.readPixels(rgba, width, height))
        return -1;
    int count = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            // Row height - 1 - y makes y count from the bottom; a pixel counts as light only when
            // all three colour channels are above 200.
            const uint8_t* p = &rgba[(static_cast<size_t>(height - 1 - y) * width + x) * 4];
            if (p[0] > 200 && p[1] > 200 && p[2] > 200)
                ++count;
        }
    }
    return count;
}

} // namespace

TEST_F(DrawingTest, StatisticsLabelsShowInTheLowerLeftCorner)
{
    // A failed readback returns -1, which also fails this equality.
    frames(40);
    EXPECT_EQ(lightPixels(*surface, 0, 0, 300, 200), 0) << "statistics are off by default";

    director->setDisplayStats(true);
    frames(40);
    // Forty frames give the frame rate time to settle near 60 before the check.
    EXPECT_NEAR(director->getFrameRate(), 60.0f, 0.5f);
    // Cells of 24 x 64 points at heights 0, 34 and 68: frame rate "60.0",
    // seconds per frame "0.000", draws "   n"; nothing past five cells.
    EXPECT_GT(lightPixels(*surface, 0, 0, 120, 132), 200);
    // The two boxes start just past the 120 x 132 region, so any light pixel outside the expected
    // cells fails the test.
    EXPECT_EQ(lightPixels(*surface, 121, 0, 300, 200), 0);
    EXPECT_EQ(lightPixels(*surface, 0, 133, 300, 200), 0);
}
