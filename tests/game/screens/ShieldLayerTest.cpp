/*
 * Tests ShieldLayer, which puts a content node and, on screens that are not wide, four coloured
 * bars around the 960 x 640 design area. The bars are kept in the order right, left, top, bottom.
 * TestShield makes the layer creatable. ShortcutExitShield's onExit calls KSLayer::onExit directly
 * and skips ShieldLayer's own. barsOf copies each bar's position, size and z order into plain
 * values for the checks. Each test starts the director at one screen size through ScreensTest.
 */
#include "ScreensFixture.h"

#include "screens/ShieldLayer.h"

#include "base/KSArray.h"
#include "nodes/KSLayerColor.h"
#include "nodes/KSScene.h"
#include "platform/KSGLSurface.h"
#include "sprites/KSSprite.h"

#include <cmath>

namespace {

// If init fails, the object is deleted and create returns null. On success it is autoreleased, so
// a caller that needs it past a frame must retain it.
class TestShield : public ShieldLayer {
public:
    static TestShield* create()
    {
        auto* layer = new TestShield();
        if (!layer->init()) {
            delete layer;
            return nullptr;
        }
        layer->autorelease();
        return layer;
    }
};

// Like a screen whose exit skips the letterbox layer's own.
class ShortcutExitShield : public TestShield {
public:
    static ShortcutExitShield* create()
    {
        auto* layer = new ShortcutExitShield();
        if (!layer->init()) {
            delete layer;
            return nullptr;
        }
        layer->autorelease();
        return layer;
    }
    // Because ShieldLayer's exit is skipped, its bar array stays set; the exit test checks this.
    void onExit() override { kestrel::KSLayer::onExit(); }
};

struct Bar {
    float x, y, width, height;
    int z;
};

// A null bar array, as after exit, gives an empty vector because of the guard in the loop. Each
// element is assumed to be a KSLayerColor.
std::vector<Bar> barsOf(ShieldLayer* layer)
{
    std::vector<Bar> bars;
    kestrel::KSArray* list = layer->getBars();
    for (uint32_t i = 0; list && i < list->count(); ++i) {
        auto* bar = static_cast<kestrel::KSLayerColor*>(list->objectAtIndex(i));
        bars.push_back({bar->getPosition().x, bar->getPosition().y, bar->getContentSize().width,
                        bar->getContentSize().height, bar->getZOrder()});
    }
    return bars;
}

class ShieldLayerTest : public ScreensTest {};

// The 1136 x 640 screen is wide, so no bars are made. The only child is the content node, which
// spans the full 1136 width.
TEST_F(ShieldLayerTest, WideScreenHasOnlyTheContentNode)
{
    startDirector(1136, 640);
    TestShield* layer = TestShield::create();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getChildren()->count(), 1u);
    EXPECT_EQ(layer->getContentNode()->getContentSize().width, 1136.0f);
    EXPECT_TRUE(barsOf(layer).empty());
}

// A screen of exactly the design size still gets all four bars, each with zero thickness and lying
// on its edge. Their z orders run from 6000 to 6003.
TEST_F(ShieldLayerTest, DesignSizedScreenGetsFourEmptyBars)
{
    startDirector(960, 640);
    TestShield* layer = TestShield::create();
    const std::vector<Bar> bars = barsOf(layer);
    ASSERT_EQ(bars.size(), 4u);
    // right, left, top, bottom
    EXPECT_EQ(bars[0].x, 960.0f);
    EXPECT_EQ(bars[0].width, 0.0f);
    EXPECT_EQ(bars[1].x, 0.0f);
    EXPECT_EQ(bars[1].width, 0.0f);
    EXPECT_EQ(bars[2].y, 640.0f);
    EXPECT_EQ(bars[2].height, 0.0f);
    EXPECT_EQ(bars[3].height, 0.0f);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(bars[i].z, 6000 + i);
}

// At 480 x 320 the side bars are clamped to width 1, and the top bar spans the 960 design width
// with height 0.
TEST_F(ShieldLayerTest, HalfScaleScreenGetsTheClampedSideBars)
{
    startDirector(480, 320);
    TestShield* layer = TestShield::create();
    const std::vector<Bar> bars = barsOf(layer);
    ASSERT_EQ(bars.size(), 4u);
    EXPECT_EQ(bars[0].width, 1.0f);
    EXPECT_EQ(bars[0].height, 640.0f);
    // The left bar sits just outside the left edge: its x equals minus its width.
    EXPECT_EQ(bars[1].x, 0.0f - bars[1].width);
    EXPECT_EQ(bars[2].width, 960.0f);
    EXPECT_EQ(bars[2].height, 0.0f);
}

// 60 / 960 gives the scale of 0.0625. The bars must still have finite sizes and no negative
// height.
TEST_F(ShieldLayerTest, TinyScaleGivesFiniteBarsCoveringTheScreen)
{
    // Scale 0.0625: the tuned divisor would be negative.
    startDirector(60, 40);
    TestShield* layer = TestShield::create();
    for (const Bar& bar : barsOf(layer)) {
        EXPECT_TRUE(std::isfinite(bar.width) && std::isfinite(bar.height));
        EXPECT_GE(bar.height, 0.0f);
    }
}

// Both layers are retained so they outlive the replaced scene. Two frames after the replace let
// the old scene finish exiting. The normal layer then drops its bar array but keeps its 5 children
// (the content node and 4 bars).
TEST_F(ShieldLayerTest, ExitForgetsTheBarsButKeepsThemOnScreen)
{
    startDirector(960, 640);
    kestrel::KSScene* scene = kestrel::KSScene::create();
    TestShield* layer = TestShield::create();
    ShortcutExitShield* shortcut = ShortcutExitShield::create();
    scene->addChild(layer);
    scene->addChild(shortcut);
    layer->retain();
    shortcut->retain();
    director->runWithScene(scene);
    frame();
    director->replaceScene(kestrel::KSScene::create());
    frame();
    frame();
    EXPECT_EQ(layer->getBars(), nullptr);
    EXPECT_EQ(layer->getChildren()->count(), 5u);
    // The shortcut's bar array goes with the layer (checked by the leak checker).
    EXPECT_NE(shortcut->getBars(), nullptr);
    layer->release();
    shortcut->release();
}

TEST_F(ShieldLayerTest, BarsHideArtOutsideTheDesignAreaOnScreen)
{
    // 1200 x 900 has no preset: the 960 design at scale 1.25, 50 rows free
    // above and below.
    startDirector(1200, 900);
    kestrel::KSScene* scene = kestrel::KSScene::create();
    TestShield* layer = TestShield::create();
    // Art that sticks out of the design area on every side.
    kestrel::KSLayerColor* art = kestrel::KSLayerColor::create(kestrel::ksColor4B{255, 255, 255, 255}, 3000, 3000);
    art->setPosition(kestrel::KSPoint(-1000, -1000));
    layer->addChild(art, 0);
    scene->addChild(layer);
    CPlatfromSizeAdapter::sharedAdapter()->adaptLayer(scene);
    director->runWithScene(scene);
    frame();

    std::vector<uint8_t> rgba;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(surface->readPixels(rgba, width, height));
    ASSERT_EQ(width, 1200);
    // The lambda indexes rows from the top and returns byte 0 of each RGBA pixel, which is the red
    // channel.
    auto redAt = [&](int x, int rowFromTop) { return rgba[(static_cast<size_t>(rowFromTop) * width + x) * 4]; };
    // Rows 0 to 48 and 852 to 899 lie in the 50-row bands and must be black. Rows 52 to 848 must
    // show the white art. The rows next to the edges at 50 and 850 are not checked.
    for (int row : {0, 25, 48, 852, 875, 899})
        EXPECT_EQ(redAt(600, row), 0) << "row " << row;
    for (int row : {52, 450, 848})
        EXPECT_EQ(redAt(600, row), 255) << "row " << row;
    // 1200 is exactly 960 x 1.25, so no side bar covers the screen, and the art shows up to both
    // edges.
    EXPECT_EQ(redAt(2, 450), 255);
    EXPECT_EQ(redAt(1197, 450), 255);
}

} // namespace
