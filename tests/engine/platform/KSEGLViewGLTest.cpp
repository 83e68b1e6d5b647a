/*
 * Runs the director, view, configuration and screenshot code against a real off-screen GL context
 * from the headless fixture, then reads pixels and GL state back to check what was drawn. Tests
 * step the fixture's manual clock by 1/60 s per frame and compare the results with fixed colours,
 * sizes and driver strings. Two tests stand alone: one checks surface creation and the threads
 * left after it, and one checks configuration lookups without any GL context.
 */
#include "HeadlessGLFixture.h"

#include "base/KSString.h"
#include "base/KSInteger.h"
#include "core/KSConfiguration.h"
#include "core/KSTouchDispatcher.h"
#include "nodes/KSLayerColor.h"
#include "nodes/KSScene.h"
#include "platform/KSImage.h"
#include "platform/KSGL.h"
#include "platform/KSScreenshot.h"

#include "KsRunningThreads.h"
#include "KsTempDir.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

using namespace kestrel;

namespace {

using Pixel = std::vector<uint8_t>;

TEST_F(HeadlessGLFixture, DirectorDrawsOneHundredTwentyFramesInTheRequestedColour)
{
    director->setProjection(kKSDirectorProjection2D);
    director->runWithScene(KSScene::create());
    // Set after the view is installed, which sets its own clear colour, so this one is used; 0.2,
    // 0.4 and 0.6 of 255 give 51, 102 and 153.
    glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    frames(120);
    EXPECT_EQ(director->getTotalFrames(), 120u);
    // Checking opposite corners shows that the whole 960x640 surface was cleared.
    EXPECT_EQ(pixelAt(0, 0), (Pixel{51, 102, 153, 255}));
    EXPECT_EQ(pixelAt(959, 639), (Pixel{51, 102, 153, 255}));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(HeadlessGLFixture, InstallingTheViewSetsDefaultsAndTouchDispatch)
{
    EXPECT_EQ(director->getWinSize().width, 960.0f);
    EXPECT_EQ(director->getWinSize().height, 640.0f);
    // Installing the view points its touch delegate at the director's dispatcher and turns
    // dispatch on.
    EXPECT_EQ(view->getTouchDelegate(), director->getTouchDispatcher());
    EXPECT_TRUE(director->getTouchDispatcher()->isDispatchEvents());
    EXPECT_TRUE(view->isOpenGLReady());
    GLfloat clear[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(clear[3], 1.0f);
    EXPECT_EQ(clear[0], 0.0f);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 960);
    EXPECT_EQ(viewport[3], 640);
}

TEST_F(HeadlessGLFixture, TouchLocationsConvertToGLCoordinates)
{
    director->setProjection(kKSDirectorProjection2D);
    // Screen y points down, so the screen point (0, 640) is the GL bottom left and (960, 0) is the
    // top right.
    KSPoint bottomLeft = director->convertToGL(KSPoint(0, 640));
    KSPoint topRight = director->convertToGL(KSPoint(960, 0));
    EXPECT_NEAR(bottomLeft.x, 0.0f, 1e-3f);
    EXPECT_NEAR(bottomLeft.y, 0.0f, 1e-3f);
    EXPECT_NEAR(topRight.x, 960.0f, 1e-3f);
    EXPECT_NEAR(topRight.y, 640.0f, 1e-3f);
    director->setProjection(kKSDirectorProjection3D);
    // Under the 3D projection, screen y 160 maps to GL y 640 - 160 = 480.
    KSPoint middle = director->convertToGL(KSPoint(480, 160));
    // The perspective round trip keeps only single-precision accuracy.
    EXPECT_NEAR(middle.x, 480.0f, 0.5f);
    EXPECT_NEAR(middle.y, 480.0f, 0.5f);
}

TEST_F(HeadlessGLFixture, ConfigurationReportsTheDriver)
{
    KSConfiguration* configuration = KSConfiguration::sharedConfiguration();
    // The renderer and version checks tie this test to the GL implementation of the test
    // environment.
    const std::string renderer = configuration->getCString("gl.renderer", "");
    EXPECT_NE(renderer.find("llvmpipe"), std::string::npos) << renderer;
    EXPECT_EQ(std::string(configuration->getCString("gl.version", "")).rfind("OpenGL ES", 0), 0u);
    EXPECT_FALSE(std::string(configuration->getCString("gl.vendor", "")).empty());
    EXPECT_STREQ(configuration->getCString("kestrel.version"), "2.1.5");
    EXPECT_GE(configuration->getMaxTextureSize(), 2048);
    // The limit is stored under gl.max_texture_size as well as returned by the getter.
    EXPECT_EQ(configuration->getNumber("gl.max_texture_size"), configuration->getMaxTextureSize());
    EXPECT_GT(configuration->getMaxTextureUnits(), 0);
    EXPECT_TRUE(configuration->getBool("kestrel.compiled_with_gl_state_cache"));
    EXPECT_FALSE(configuration->getBool("kestrel.compiled_with_profiler", true));
    EXPECT_TRUE(configuration->supportsNPOT());
    EXPECT_FALSE(configuration->supportsPVRTC());
    EXPECT_TRUE(configuration->supportsShareableVAO());
    EXPECT_TRUE(configuration->supportsDiscardFramebuffer());
    EXPECT_TRUE(configuration->getBool("gl.supports_vertex_array_object"));
    EXPECT_TRUE(configuration->checkForGLExtension("GL_OES_vertex_array_object"));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "gathering left a GL error behind";

    // After a purge, the fresh configuration knows nothing of the GPU until gatherGPUInfo runs
    // again with a context current.
    KSConfiguration::purgeConfiguration();
    configuration = KSConfiguration::sharedConfiguration();
    EXPECT_FALSE(configuration->checkForGLExtension("GL_OES_vertex_array_object"));
    EXPECT_EQ(configuration->getMaxTextureSize(), 0);
    EXPECT_STREQ(configuration->getCString("gl.renderer", "none"), "none");
    configuration->gatherGPUInfo();
    EXPECT_TRUE(configuration->checkForGLExtension("GL_OES_vertex_array_object"));
}

TEST(KSEGLHeadlessSurface, RefusesSizesWithoutArea)
{
    // A zero or negative side yields null rather than a surface.
    EXPECT_EQ(KSEGLHeadlessSurface::create(0, 640), nullptr);
    EXPECT_EQ(KSEGLHeadlessSurface::create(960, -1), nullptr);
}

// The test environment keeps the GL driver from starting threads of its own,
// which it would end only in an exit handler, racing the leak check at exit.
TEST(KSEGLHeadlessSurface, DrawingStartsNoThreadThatOutlivesTheSurface)
{
    std::unique_ptr<KSEGLHeadlessSurface> surface(KSEGLHeadlessSurface::create(16, 16));
    ASSERT_NE(surface, nullptr);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    ASSERT_TRUE(surface->readPixels(rgba, width, height));
    EXPECT_EQ(Pixel(rgba.begin(), rgba.begin() + 4), (Pixel{255, 0, 0, 255}));
    // Resetting destroys the surface before the thread check, so anything it started must be gone
    // by then.
    surface.reset();
    EXPECT_EQ(ksRunningThreads(), std::vector<std::string>{});
}

TEST(KSConfiguration, LookupsFallBackByValueKind)
{
    KSConfiguration* configuration = KSConfiguration::sharedConfiguration();
    configuration->setObject("test.zero", KSString::create("0"));
    configuration->setObject("test.false", KSString::create("false"));
    configuration->setObject("test.yes", KSString::create("yes"));
    configuration->setObject("test.integer", KSInteger::create(7));
    configuration->setObject("test.real", KSString::create("0.5"));
    // The strings "0" and "false" read as false and "yes" as true, a non-zero integer reads as
    // true, and a missing key takes the default, false when none is given.
    EXPECT_FALSE(configuration->getBool("test.zero", true));
    EXPECT_FALSE(configuration->getBool("test.false", true));
    EXPECT_TRUE(configuration->getBool("test.yes", false));
    EXPECT_TRUE(configuration->getBool("test.integer", true));
    EXPECT_FALSE(configuration->getBool("test.missing"));
    EXPECT_EQ(configuration->getNumber("test.integer"), 7.0);
    EXPECT_EQ(configuration->getNumber("test.real"), 0.5);
    EXPECT_EQ(configuration->getNumber("test.missing", 60.0), 60.0);
    // An integer value is not turned into a string for getCString, so the default comes back; a
    // missing key with no default gives null.
    EXPECT_STREQ(configuration->getCString("test.integer", "default"), "default");
    EXPECT_EQ(configuration->getCString("test.missing"), nullptr);
    KSConfiguration::purgeConfiguration();
    KSPoolManager::sharedPoolManager()->pop();
}

TEST_F(HeadlessGLFixture, ViewportAndScissorFollowTheDesignScale)
{
    view->setFrameSize(960, 640);
    view->setDesignResolutionSize(640, 480, kResolutionExactFit);
    // A 960-wide frame over a 640-wide design is 1.5 across, and exact fit scales each axis on its
    // own.
    EXPECT_FLOAT_EQ(view->getScaleX(), 1.5f);
    view->setViewPortInPoints(1, 0, 10, 10);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 1) << "1.5 truncates toward zero";
    // A width of 10 points times 1.5 gives 15 pixels.
    EXPECT_EQ(viewport[2], 15);

    glEnable(GL_SCISSOR_TEST);
    EXPECT_TRUE(view->isScissorEnabled());
    view->setScissorInPoints(10, 20, 100, 50);
    KSRect scissor = view->getScissorRect();
    EXPECT_FLOAT_EQ(scissor.origin.x, 10.0f);
    EXPECT_FLOAT_EQ(scissor.size.width, 100.0f);
    // The height goes through the 1.333 vertical scale and back, so it may be off by up to one
    // pixel's worth of points.
    EXPECT_NEAR(scissor.size.height, 50.0f, 1.0f / 1.333f);
    glDisable(GL_SCISSOR_TEST);
    EXPECT_EQ(director->getWinSize().width, 640.0f) << "the design size becomes the window size";
}

TEST_F(HeadlessGLFixture, ScreenshotWritesTheFrameAsPNG)
{
    // A half-transparent shade leaves the frame's alpha below 255.
    KSScene* scene = KSScene::create();
    scene->addChild(KSLayerColor::create(ksColor4B{0, 0, 0, 128}, 960, 640));
    director->runWithScene(scene);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    frames(2);
    KsTempDir folder;
    const std::string path = folder.file("frame.png");
    ASSERT_TRUE(KSScreenshot::saveSurfaceToPNG(*surface, path));
    FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    // 26 bytes cover the 8-byte signature, the IHDR length and type, width, height, bit depth and
    // the colour type at index 25.
    unsigned char header[26] = {};
    ASSERT_EQ(std::fread(header, 1, sizeof header, file), sizeof header);
    std::fclose(file);
    EXPECT_EQ(std::memcmp(header, "\x89PNG\r\n\x1a\n", 8), 0);
    // IHDR width and height, big-endian.
    EXPECT_EQ((header[16] << 24) | (header[17] << 16) | (header[18] << 8) | header[19], 960);
    EXPECT_EQ((header[20] << 24) | (header[21] << 16) | (header[22] << 8) | header[23], 640);
    // Colour type 2: RGB, opaque as the window shows it, the shade over the red.
    EXPECT_EQ(header[25], 2);
    KSImage image;
    ASSERT_TRUE(image.initWithImageFile(path.c_str()));
    ASSERT_GE(image.getDataLength(), 4u);
    const unsigned char* pixel = image.getData();
    // The shade scales the red by (255 - 128) / 255, so 255 becomes 127, allowed within 2.
    EXPECT_NEAR(pixel[0], 127, 2);
    EXPECT_EQ(pixel[1], 0);
    EXPECT_EQ(pixel[3], 255);

    // Saving into a folder that does not exist fails rather than creating it.
    EXPECT_FALSE(KSScreenshot::saveSurfaceToPNG(*surface, folder.file("missing/frame.png")));
}

} // namespace
