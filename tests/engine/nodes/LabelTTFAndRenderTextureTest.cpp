/*
 * Tests TTF labels and render textures in the headless frame. The label tests cover drawing and
 * measuring text, rendering only when the text changes, font size and dimensions following the
 * content scale, and keeping working on bad or odd input. The render texture tests cover drawing
 * offscreen without disturbing the viewport or matrices, reading back in both row orders, saving
 * and decoding a JPEG, pixel size at scale 2, and refusing impossible sizes. TearDown puts the
 * content scale back to 1, so tests that set it to 2 leave no trace in later tests.
 */
#include "../platform/HeadlessGLFixture.h"

#include "KsTempDir.h"

#include "math/mxGLMatrix.h"
#include "nodes/KSLabelTTF.h"
#include "nodes/KSLayerColor.h"
#include "nodes/KSRenderTexture.h"
#include "nodes/KSScene.h"
#include "platform/KSImage.h"
#include "sprites/KSSprite.h"
#include "textures/KSTexture2D.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace kestrel;

namespace {

using Pixel = std::vector<uint8_t>;

class OffscreenTest : public HeadlessGLFixture {
protected:
    void SetUp() override
    {
        HeadlessGLFixture::SetUp();
        director->setProjection(kKSDirectorProjection2D);
        scene = KSScene::create();
        director->runWithScene(scene);
        glClearColor(0, 0, 0, 1);
    }

    void TearDown() override
    {
        director->setContentScaleFactor(1.0f);
        HeadlessGLFixture::TearDown();
    }

    // Light pixels of the frame in a box given in GL coordinates.
    int lightPixels(int x0, int y0, int x1, int y1)
    {
        std::vector<uint8_t> rgba;
        int width = 0, height = 0;
        if (!surface->readPixels(rgba, width, height))
            return -1;
        int count = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const uint8_t* p = &rgba[(static_cast<size_t>(height - 1 - y) * width + x) * 4];
                // A pixel counts when all three colour channels exceed 160; a failed readback
                // returns -1.
                count += p[0] > 160 && p[1] > 160 && p[2] > 160;
            }
        }
        return count;
    }

    KSScene* scene = nullptr;
    KsTempDir folder;
};

// RGB of an image pixel, row 0 at the top.
Pixel rgbAt(KSImage* image, int x, int y)
{
    // Four bytes per pixel with row 0 at the top, so the offset is (y * width + x) * 4.
    const uint8_t* p = image->getData() + (static_cast<size_t>(y) * image->getWidth() + x) * 4;
    return {p[0], p[1], p[2]};
}

bool near(const Pixel& actual, const Pixel& expected, int tolerance)
{
    for (size_t i = 0; i < expected.size(); ++i) {
        // Only as many channels as `expected` holds are compared, each by absolute difference
        // against the tolerance.
        if (std::abs(static_cast<int>(actual[i]) - static_cast<int>(expected[i])) > tolerance)
            return false;
    }
    return true;
}

} // namespace

TEST_F(OffscreenTest, ChineseLabelRendersVisiblePixelsInsideItsBox)
{
    KSLabelTTF* label = KSLabelTTF::create("塔防三号线", "Arial", 40);
    ASSERT_NE(label, nullptr);
    const KSSize size = label->getContentSize();
    EXPECT_GT(size.width, 150.0f);
    EXPECT_GT(size.height, 30.0f);
    label->setPosition(KSPoint(480, 320));
    scene->addChild(label);
    frames(1);
    const int halfW = static_cast<int>(size.width / 2), halfH = static_cast<int>(size.height / 2);
    // The label is centred on its position, so the box spans ±half its size around (480, 320);
    // with a width of 200, halfW is 100 and the box runs from x 380 to 580.
    EXPECT_GT(lightPixels(480 - halfW, 320 - halfH, 480 + halfW, 320 + halfH), 300);
    // Five characters side by side: each fifth of the box has ink.
    for (int i = 0; i < 5; ++i) {
        // Each slice is a fifth of the box: for halfW 100 the slices are 40 wide and start at 380,
        // 420, 460, 500 and 540.
        const int left = 480 - halfW + i * halfW * 2 / 5;
        EXPECT_GT(lightPixels(left, 320 - halfH, left + halfW * 2 / 5, 320 + halfH), 20) << "character " << i;
    }
    // Two-pixel margins above and below the box must stay completely dark.
    EXPECT_EQ(lightPixels(0, 0, 960, 320 - halfH - 2), 0);
    EXPECT_EQ(lightPixels(0, 320 + halfH + 2, 960, 640), 0);
}

TEST_F(OffscreenTest, LabelRendersOnlyWhenItsTextChanges)
{
    KSLabelTTF* label = KSLabelTTF::create("", "Helvetica", 12);
    ASSERT_NE(label, nullptr);
    // An empty string gives a label of size zero in both directions.
    EXPECT_EQ(label->getContentSize().width, 0.0f);
    EXPECT_EQ(label->getContentSize().height, 0.0f);

    label->setString("123");
    KSTexture2D* rendered = label->getTexture();
    label->setString("123");
    // Setting the same text keeps the same texture object; different text replaces it.
    EXPECT_EQ(label->getTexture(), rendered);
    label->setString("1234");
    EXPECT_NE(label->getTexture(), rendered);
    EXPECT_STREQ(label->getString(), "1234");
}

TEST_F(OffscreenTest, FontSizeAndDimensionsFollowTheContentScale)
{
    KSLabelTTF* label = KSLabelTTF::create("a", "Arial", 12.7f);
    // A size of 12.7 becomes 12, so the fractional part is dropped.
    EXPECT_EQ(label->prepareTextDefinition(true).m_fontSize, 12);

    director->setContentScaleFactor(2.0f);
    label = KSLabelTTF::create("a", "Arial", 15.0f, KSSize(100, 40), kKSTextAlignmentRight,
                               kKSVerticalTextAlignmentCenter);
    const _ccFontDefinition definition = label->prepareTextDefinition(true);
    // At content scale 2, size 15 becomes 30 and dimensions 100 x 40 become 200 x 80; passing
    // false returns the unscaled 15.
    EXPECT_EQ(definition.m_fontSize, 30);
    EXPECT_EQ(definition.m_dimensions.width, 200.0f);
    EXPECT_EQ(definition.m_dimensions.height, 80.0f);
    EXPECT_EQ(definition.m_alignment, kKSTextAlignmentRight);
    EXPECT_EQ(definition.m_vertAlignment, kKSVerticalTextAlignmentCenter);
    EXPECT_FALSE(definition.m_shadow.m_shadowEnabled);
    EXPECT_FALSE(definition.m_stroke.m_strokeEnabled);
    EXPECT_EQ(label->prepareTextDefinition(false).m_fontSize, 15);
}

TEST_F(OffscreenTest, PlayerNamesFromOutsideNeverCrashTheLabel)
{
    const std::string broken = "ab\xff\xfe\xc3(名\xe5\xad";
    KSLabelTTF* label = KSLabelTTF::create(broken.c_str(), "Arial", 20);
    ASSERT_NE(label, nullptr);
    // getString hands back exactly the bytes given, with no cleaning.
    EXPECT_EQ(label->getString(), broken);
    EXPECT_GT(label->getContentSize().width, 0.0f) << "shown with replacement characters";
    const std::string longName(20000, 'W');
    label->setString(longName.c_str());
    // A null string is stored as an empty one.
    label->setString(nullptr);
    EXPECT_STREQ(label->getString(), "");
    scene->addChild(label);
    // One frame is drawn so the label is rendered after the long text and the null reset.
    frames(1);
}

TEST_F(OffscreenTest, RenderTextureReadsBackUprightAndSavesAJpeg)
{
    KSRenderTexture* target = KSRenderTexture::create(960, 640);
    ASSERT_NE(target, nullptr);
    // Red in the lower-left corner, green along the top: upright means red
    // in the last rows of the picture.
    KSLayerColor* red = KSLayerColor::create(ksColor4B{255, 0, 0, 255}, 200, 100);
    KSLayerColor* green = KSLayerColor::create(ksColor4B{0, 255, 0, 255}, 960, 100);
    green->setPosition(KSPoint(0, 540));
    // Both layers are visited directly and never get a parent, so they are retained here and
    // released at the end.
    red->retain();
    green->retain();

    // The viewport and both matrices are captured so the memcmp checks can show that begin and end
    // restore them exactly.
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    mxMat4 projectionBefore, modelviewBefore;
    mxGLGetMatrix(MX_GL_PROJECTION, &projectionBefore);
    mxGLGetMatrix(MX_GL_MODELVIEW, &modelviewBefore);

    target->begin();
    red->visit();
    green->visit();
    target->end();

    GLint viewportAfter[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewportAfter);
    EXPECT_EQ(std::memcmp(viewport, viewportAfter, sizeof(viewport)), 0);
    mxMat4 projectionAfter, modelviewAfter;
    mxGLGetMatrix(MX_GL_PROJECTION, &projectionAfter);
    mxGLGetMatrix(MX_GL_MODELVIEW, &modelviewAfter);
    EXPECT_EQ(std::memcmp(&projectionBefore, &projectionAfter, sizeof(mxMat4)), 0);
    EXPECT_EQ(std::memcmp(&modelviewBefore, &modelviewAfter, sizeof(mxMat4)), 0);

    KSImage* upright = target->newKSImage(true);
    ASSERT_NE(upright, nullptr);
    EXPECT_EQ(upright->getWidth(), 960);
    EXPECT_EQ(upright->getHeight(), 640);
    // In the upright image, red from GL's lower left lands in the last rows (row 620 of 640), and
    // green drawn at GL y 540 to 640 lands in rows 0 to 99.
    EXPECT_EQ(rgbAt(upright, 50, 620), (Pixel{255, 0, 0}));
    EXPECT_EQ(rgbAt(upright, 500, 20), (Pixel{0, 255, 0}));
    EXPECT_EQ(rgbAt(upright, 500, 320), (Pixel{0, 0, 0}));
    upright->release();
    KSImage* stored = target->newKSImage(false);
    // In the stored order, rows run bottom-up, so red appears at row 20.
    EXPECT_EQ(rgbAt(stored, 50, 20), (Pixel{255, 0, 0})) << "GL keeps rows bottom-up";
    stored->release();

    const std::string path = folder.path() + "/game.jpg";
    ASSERT_TRUE(target->saveToFile(path.c_str()));
    FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    unsigned char magic[2] = {};
    EXPECT_EQ(std::fread(magic, 1, 2, file), 2u);
    std::fclose(file);
    // The file must start with the JPEG start-of-image marker, not just carry a .jpg name.
    EXPECT_EQ(magic[0], 0xFF);
    EXPECT_EQ(magic[1], 0xD8);
    KSImage decoded;
    ASSERT_TRUE(decoded.initWithImageFile(path.c_str(), kFmtJpg));
    // A tolerance of 8 allows for lossy JPEG compression.
    EXPECT_TRUE(near(rgbAt(&decoded, 50, 620), {255, 0, 0}, 8));
    EXPECT_TRUE(near(rgbAt(&decoded, 500, 20), {0, 255, 0}, 8));
    EXPECT_TRUE(near(rgbAt(&decoded, 500, 320), {0, 0, 0}, 8));

    // Saving into a directory that does not exist must fail.
    EXPECT_FALSE(target->saveToFile((folder.path() + "/missing/game.jpg").c_str()));
    red->release();
    green->release();
}

TEST_F(OffscreenTest, RenderTextureIsShownUpsideDownAtItsSizeInPoints)
{
    director->setContentScaleFactor(2.0f);
    KSRenderTexture* target = KSRenderTexture::create(480, 320);
    ASSERT_NE(target, nullptr);
    KSTexture2D* texture = target->getSprite()->getTexture();
    // 480 x 320 points at scale 2 give a 960 x 640 pixel texture; the sprite keeps the size in
    // points and is flipped by a y scale of -1.
    EXPECT_EQ(texture->getContentSizeInPixels().width, 960.0f);
    EXPECT_EQ(texture->getContentSizeInPixels().height, 640.0f);
    EXPECT_EQ(target->getSprite()->getScaleY(), -1.0f);
    EXPECT_EQ(target->getSprite()->getContentSize().width, 480.0f);
    EXPECT_EQ(target->getSprite()->getContentSize().height, 320.0f);
}

TEST_F(OffscreenTest, IncompleteFramebufferGivesNoRenderTexture)
{
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // One past GL_MAX_TEXTURE_SIZE and a width of zero must both give null.
    EXPECT_EQ(KSRenderTexture::create(maxSize + 1, 4), nullptr);
    EXPECT_EQ(KSRenderTexture::create(0, 4), nullptr);
    // Clears the GL error flags left by the failed creations so that no stale error stays in the
    // context.
    while (glGetError() != GL_NO_ERROR) {
    }
}
